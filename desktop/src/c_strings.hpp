#pragma once

#include <string>
#include <vector>

namespace tallowin::desktop {

// The texts as the null-terminated array of C strings that exec and spawn take; the pointers
// point into `texts`, which must outlive the array.
inline std::vector<char*> c_strings(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace tallowin::desktop
