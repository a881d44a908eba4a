// The store's rules, on the memory backend: missing values, kinds, deletion, backend swaps.
#include <gtest/gtest.h>

#include <climits>

#include "engine/prefs/memory_prefs.h"
#include "engine/prefs/prefs.h"

namespace rd {
namespace {

// Checks the rules of the static Prefs store without touching a disk. SetUp installs a new memory
// backend and TearDown closes it, so no value passes from one test to the next. The tests write
// and read through Prefs alone, and a backend is built with contents of its own just where the
// swap itself is tested.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::SetBackend(std::make_unique<MemoryPrefsBackend>()); }
    void TearDown() override { Prefs::Close(); }
};

TEST_F(PrefsTest, MissingValuesReadAsZeroEmptyOrTheGivenDefault) {
    EXPECT_FALSE(Prefs::HasKey("MONEY"));
    EXPECT_EQ(Prefs::GetInt("MONEY"), 0);
    EXPECT_EQ(Prefs::GetInt("MONEY", 20000), 20000);
    EXPECT_EQ(Prefs::GetString("Language"), "");
    EXPECT_EQ(Prefs::GetString("Language", "EN"), "EN");
}

TEST_F(PrefsTest, StoredValuesWinOverDefaults) {
    ASSERT_TRUE(Prefs::SetInt("MONEY", 0));
    ASSERT_TRUE(Prefs::SetString("SoundIndex", ""));
    // The default stands in for a missing key, not for a zero, so the stored 0 must come back
    // instead of 20000.
    EXPECT_EQ(Prefs::GetInt("MONEY", 20000), 0);
    EXPECT_TRUE(Prefs::HasKey("SoundIndex"));
    EXPECT_EQ(Prefs::GetString("SoundIndex", "1"), "");
}

TEST_F(PrefsTest, IntegersKeepTheirFullSignedRange) {
    for (int32_t value : {INT32_MIN, -1, 0, 1, INT32_MAX}) {
        ASSERT_TRUE(Prefs::SetInt("n", value));
        // The default 12345 is not among the tested values, so a lost write cannot pass as a
        // correct read.
        EXPECT_EQ(Prefs::GetInt("n", 12345), value);
    }
}

TEST_F(PrefsTest, AKeyHoldsOneKindAtATime) {
    ASSERT_TRUE(Prefs::SetString("k", "text"));
    ASSERT_TRUE(Prefs::SetInt("k", 3));
    EXPECT_EQ(Prefs::GetInt("k"), 3);
    // Storing the integer replaced the text under the same key, so a text read now behaves as if
    // nothing were stored.
    EXPECT_EQ(Prefs::GetString("k"), "");
    EXPECT_EQ(Prefs::GetString("k", "fallback"), "fallback");

    ASSERT_TRUE(Prefs::SetString("k", "7"));
    EXPECT_EQ(Prefs::GetString("k"), "7");
    EXPECT_EQ(Prefs::GetInt("k"), 0) << "a string of digits is not an integer";
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
}

TEST_F(PrefsTest, DeleteKeyRemovesOnlyThatKey) {
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "two");
    EXPECT_TRUE(Prefs::DeleteKey("a"));
    // Deleting a key that does not exist counts as success.
    EXPECT_TRUE(Prefs::DeleteKey("never stored"));
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("a", 9), 9);
    EXPECT_EQ(Prefs::GetString("b"), "two");
}

TEST_F(PrefsTest, DeleteAllEmptiesTheStore) {
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "two");
    EXPECT_TRUE(Prefs::DeleteAll());
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("b"));
    Prefs::SetInt("a", 5);
    EXPECT_EQ(Prefs::GetInt("a"), 5);
}

TEST_F(PrefsTest, OddKeysAreDistinctKeys) {
    // The explicit length keeps the zero byte inside "a\0b"; built from the bare literal, the
    // string would end at "a" and repeat an earlier key.
    const std::string keys[] = {"",
                                " ",
                                "a",
                                "A",
                                std::string("a\0b", 3),
                                "it's \"quoted\"",
                                "'; DROP TABLE prefs; --",
                                "ключ 🗝 鍵",
                                std::string(100000, 'k')};
    for (size_t i = 0; i < std::size(keys); ++i) {
        ASSERT_TRUE(Prefs::SetInt(keys[i], static_cast<int32_t>(i)));
    }
    // Read back only after all the writes, so two keys treated as one would show the later index
    // under the earlier key.
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(Prefs::GetInt(keys[i], -1), static_cast<int32_t>(i)) << "key #" << i;
    }
    // Two bytes long, between the stored "a" and "a\0b"; it would be found if keys were cut at the
    // zero byte.
    EXPECT_FALSE(Prefs::HasKey(std::string("a\0", 2)));
}

TEST_F(PrefsTest, SaveWithEverythingCommittedIsANoOp) {
    Prefs::SetInt("a", 1);
    EXPECT_EQ(Prefs::unsavedChanges(), 0);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(Prefs::GetInt("a"), 1);
}

TEST_F(PrefsTest, ABackendBringsItsValuesAndDropsThePreviousOnes) {
    Prefs::SetInt("from the old store", 1);
    PrefsEntries earlier{{"MONEY", int32_t{1500}}, {"Language", std::string("TR")}};
    Prefs::SetBackend(std::make_unique<MemoryPrefsBackend>(earlier));
    EXPECT_FALSE(Prefs::HasKey("from the old store"));
    EXPECT_EQ(Prefs::GetInt("MONEY"), 1500);
    EXPECT_EQ(Prefs::GetString("Language"), "TR");
    EXPECT_EQ(Prefs::location(), "memory");
}

TEST_F(PrefsTest, CloseLeavesAnEmptyMemoryStore) {
    Prefs::SetInt("a", 1);
    // TearDown closes once more after this, so a second Close has to work too.
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::SetInt("b", 2));
    EXPECT_EQ(Prefs::GetInt("b"), 2);
}

}  // namespace
}  // namespace rd
