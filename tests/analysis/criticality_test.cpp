// The 0–100 criticality "criticality-1": a table of findings whose expected
// score is worked out here from the formula as written, and the bands'
// words and colours.
#include "analysis/criticality.h"
#include "analysis/finding_severity.h"
#include "tests/support/criticality_formula.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(criticality, scores_of_the_formula_text)
{
    struct finding {
        int grade, type;
        double level, pulses, warning, critical;
        int by_hand;  // worked out on paper, -1 where only the text decides
    };
    const finding cases[] = {
        // Normal: no synchrony, then the level's climb from W − 20 to W.
        {0, 0, 45.0, 2.0, 30, 50, 0},
        {0, 3, -66.0, 0.0, 30, 50, 0},
        {0, 3, 10.0, 0.0, 30, 50, 0},       // L = W − 20
        {0, 1, 20.0, 0.0, 30, 50, 20},      // 39 · 0.5 = 19.5, half away: 20
        {0, 2, 29.99, 3.0, 30, 50, -1},
        {0, 2, 30.0, 3.0, 30, 50, 39},      // L = W
        {0, 2, 35.0, 3.0, 30, 50, 39},      // held at 1
        // Moderate: 40 … 69.
        {1, 2, 30.0001, 0.0, 30, 50, 40},
        {1, 1, 40.0, 0.5, 30, 50, 55},      // 12 + 2.5 = 14.5: 15, not the even 14
        {1, 2, 45.0, 0.2, 30, 50, -1},
        {1, 3, 50.0, 1.0, 30, 50, 69},      // L = C, n = 1
        {1, 3, 50.0, 7.0, 30, 50, 69},      // n held at 1
        {1, 2, 31.7, 0.12, 31.7, 48.2, -1},
        {1, 2, 44.1, 1.56, 31.7, 48.2, -1},
        // Serious: 70 … 100.
        {2, 2, 50.0001, 0.0, 30, 50, 70},
        {2, 1, 60.0, 0.0, 30, 50, 83},      // 12.5: 13
        {2, 2, 70.0, 1.0, 30, 50, 100},     // L = C + 20, n = 1
        {2, 2, 128.0, 2.0, 30, 50, 100},
        {2, 3, 56.45, 1.56, 31.7, 48.2, -1},
        {2, 2, 52.0, 0.3, -100, 50, -1},
    };
    for (const finding& c : cases) {
        SCOPED_TRACE(testing::Message() << "g=" << c.grade << " type=" << c.type << " L=" << c.level
                                        << " n=" << c.pulses << " W=" << c.warning << " C=" << c.critical);
        const int expected = criticality_from_the_text(c.grade, c.type, c.level, c.pulses, c.warning, c.critical);
        if (c.by_hand >= 0) {
            ASSERT_EQ(expected, c.by_hand) << "the table's own working";
        }
        const int score = criticality_score(c.grade, c.type, c.level, c.pulses, c.warning, c.critical);
        EXPECT_EQ(score, expected);
        // The score's band is the grade's.
        EXPECT_EQ(criticality_band_of(score).grade, c.grade);

        const discharge_criticality whole =
            assess_criticality(true, c.grade, c.type, c.level, c.pulses, c.warning, c.critical);
        EXPECT_TRUE(whole.assessable);
        EXPECT_EQ(whole.score, expected);
        EXPECT_EQ(whole.level_db, c.level);
        EXPECT_EQ(whole.pulses_per_cycle, c.pulses);
        EXPECT_EQ(whole.warning_db, c.warning);
        EXPECT_EQ(whole.critical_db, c.critical);
        EXPECT_EQ(whole.formula, "criticality-1");
    }

    // No signal: not assessable, no score.
    const discharge_criticality silent = assess_criticality(false, 2, 2, 80.0, 1.0, 30, 50);
    EXPECT_FALSE(silent.assessable);
    EXPECT_EQ(not_assessable_text(), QString("Not assessable"));

    // Figures the classification never gives still land in their band.
    EXPECT_EQ(criticality_score(1, 2, 45.0, NAN, 30, 50), 40 + int(std::round(24 * 0.75)));
    EXPECT_EQ(criticality_score(1, 2, 55.0, 0.0, 50, 50), 64);  // C ≤ W: all the way up
    EXPECT_EQ(criticality_score(3, 2, 90.0, 1.0, 30, 50), 100);
    EXPECT_EQ(criticality_score(-1, 2, 30.0, 0.0, 30, 50), 39);
}

TEST(criticality, bands_words_and_colours)
{
    struct band_case {
        int score, grade;
        const wchar_t* word;
        std::uint32_t rgb;
    };
    const band_case cases[] = {{0, 0, L"Normal", 0x2E7D32},     {39, 0, L"Normal", 0x2E7D32},
                               {40, 1, L"Moderate", 0xF2A900},  {69, 1, L"Moderate", 0xF2A900},
                               {70, 2, L"Serious", 0xC62828},   {100, 2, L"Serious", 0xC62828}};
    for (const band_case& c : cases) {
        SCOPED_TRACE(c.score);
        const criticality_band band = criticality_band_of(c.score);
        EXPECT_EQ(band.grade, c.grade);
        EXPECT_EQ(band.rgb, c.rgb);
        EXPECT_EQ(criticality_word(c.score), c.word);
    }
}
