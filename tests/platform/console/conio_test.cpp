/*
 * The runtime's push-back of a key, _ungetch, with _getch, _getche and
 * _kbhit: what the platform documents, checked without any key typed (a
 * character pushed back is read before the console is). Built for Windows
 * too (tests/windows/CMakeLists.txt).
 */
#include <conio.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/known_differences.h"

namespace {

TEST(Ungetch, HoldsOneCharacterUntilTheNextRead) {
    ASSERT_EQ(_ungetch('A'), 'A');
    EXPECT_EQ(_ungetch('B'), EOF) << "a second push-back before a read fails";
    EXPECT_NE(_kbhit(), 0) << "the character pushed back is waiting";
    EXPECT_EQ(_getch(), 'A');
}

TEST(Ungetch, GetcheReadsThePushedBackCharacterToo) {
    KNOWN_WINE_DIFFERENCE(GetcheOfAPushedBackCharacterWithoutConsoleGivesEof);
    ASSERT_EQ(_ungetch('c'), 'c');
    EXPECT_EQ(_getche(), 'c');
}

TEST(Ungetch, RefusesEof) {
    EXPECT_EQ(_ungetch(EOF), EOF);
    // Nothing was pushed back: a push-back still has room.
    ASSERT_EQ(_ungetch('z'), 'z');
    EXPECT_EQ(_getch(), 'z');
}

}  // namespace
