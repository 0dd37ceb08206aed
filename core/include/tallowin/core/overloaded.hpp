#pragma once

// One visitor of a std::variant from a lambda per alternative; an alternative without a lambda
// does not compile: `std::visit(Overloaded{[](const A&) {...}, [](const B&) {...}}, value)`.
namespace tallowin::core {

template <typename... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};

template <typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

}  // namespace tallowin::core
