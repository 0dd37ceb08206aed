#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>

// The GUI tests need a display; they run inside scripts/gui-session.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!gtk_init_check(&argc, &argv)) {
        (void)std::fprintf(stderr, "no display: run the GUI tests inside scripts/gui-session\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
