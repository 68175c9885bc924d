/*
 * Checks WidenBytes and NarrowBytes, which map each byte to one wide character and back: widening
 * sign-extends, and narrowing keeps the low eight bits, so all 256 bytes round-trip exactly.
 * MultiByteToWide is checked to convert through the locale and keep only the text before the first
 * byte it cannot convert.
 */
#include <gtest/gtest.h>

#include <string>

#include "component/text_convert.h"

TEST(TextConvert, EveryByteWidensSignedAndNarrowsBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::wstring wide = WidenBytes(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(wide[0x41], L'A');
    EXPECT_EQ(wide[0x7F], 0x7F);
    // Byte 0xE9 read as a signed char is 0xE9 - 256 = -23, and that value is what lands in the
    // wchar_t.
    EXPECT_EQ(wide[0xE9], -23);
    EXPECT_EQ(wide[0x80], -128);
    EXPECT_EQ(wide[0xFF], -1);
    EXPECT_EQ(NarrowBytes(wide), all);
}

TEST(TextConvert, Utf8IsNotDecoded) {
    // UTF-8 is not decoded: 0xC3 becomes -61 and 0xA9 becomes -87, two wide characters.
    EXPECT_EQ(WidenBytes("\xC3\xA9"), std::wstring({wchar_t(-61), wchar_t(-87)}));
    const char range[] = "a\0b";
    // The iterator-range overload keeps the embedded NUL, giving three characters.
    EXPECT_EQ(WidenBytes(range, range + 3), std::wstring(L"a\0b", 3));
}

TEST(TextConvert, NarrowKeepsTheLowEightBits) {
    // 0x141 narrows to 0x41 ('A') and 0x20AC narrows to 0xAC.
    EXPECT_EQ(NarrowBytes(std::wstring({wchar_t(0x141), wchar_t(0x20AC)})), "\x41\xAC");
}

TEST(TextConvert, MultiByteToWideKeepsThePrefixBeforeAnInvalidByte) {
    EXPECT_EQ(MultiByteToWide(""), L"");
    EXPECT_EQ(MultiByteToWide("QLE2562 8Gb"), L"QLE2562 8Gb");
    // The C locale converts only 7-bit text.
    EXPECT_EQ(MultiByteToWide("ab\xE9"
                              "cd"),
              L"ab");
}
