// Records through fields(): the stored player profile, the store dataset and every field type.
#include <gtest/gtest.h>

#include "engine/data/fields.h"
#include "game/shared/player_data.h"

using namespace rd;
using riderduel::PlayerData;

namespace {

// The exact text a record must produce, with members in the order fields() lists them. The avatar
// index is a string here, not a number.
constexpr const char* kProfile =
    "{\"ID\":\"\",\"name\":\"\",\"VIP\":false,\"DeviceID\":\"unknown\",\"LoginActive\":false,"
    "\"AvatarIndex\":\"0\"}";

// The store dataset: three nested record types, lists of records, a picture reference.
struct SpriteRef {
    // One fields() function serves writing, reading and comparing: the visitor receives each name
    // with a reference to the member, so it can take the value or replace it.
    int instanceID = 0;
    template <class V>
    void fields(V& v) {
        v("instanceID", instanceID);
    }
};
// The names passed in fields() are the ones in the stored text and their order is the written
// order. Changing either changes the format.
struct Items {
    std::string ItemInspectorName;
    std::string ItemName;
    bool isSelected = false;
    bool isBuyed = false;
    int Price = 0;
    SpriteRef ItemSprite;
    template <class V>
    void fields(V& v) {
        v("ItemInspectorName", ItemInspectorName);
        v("ItemName", ItemName);
        v("isSelected", isSelected);
        v("isBuyed", isBuyed);
        v("Price", Price);
        v("ItemSprite", ItemSprite);
    }
};
struct Category {
    std::string CategoryName;
    std::vector<Items> items;
    template <class V>
    void fields(V& v) {
        v("CategoryName", CategoryName);
        v("items", items);
    }
};
struct Stores {
    std::vector<Category> categories;
    template <class V>
    void fields(V& v) {
        v("categories", categories);
    }
};

// The values leave a gap on purpose of the test below: 7 must be stored as the number, not as a
// position in the list.
enum class WeaponList { None = 0, Sword = 1, Axe = 7 };

// Holds a member for every kind of value the visitor is tested with, including lists of lists and
// a nested record.
struct Everything {
    bool b = false;
    int i = 0;
    long long big = 0;
    // Treated as a number from 0 to 255, not as a character.
    unsigned char small = 0;
    float f = 0;
    double d = 0;
    std::string s;
    WeaponList w = WeaponList::None;
    Vec2 v2;
    Vec3 v3;
    Quat q;
    Color c;
    std::vector<int> ints;
    std::vector<Vec3> points;
    std::vector<std::vector<std::string>> grid;
    SpriteRef nested;
    template <class V>
    void fields(V& v) {
        v("b", b);
        v("i", i);
        v("big", big);
        v("small", small);
        v("f", f);
        v("d", d);
        v("s", s);
        v("w", w);
        v("v2", v2);
        v("v3", v3);
        v("q", q);
        v("c", c);
        v("ints", ints);
        v("points", points);
        v("grid", grid);
        v("nested", nested);
    }
};

struct WithRef {
    Ref<SceneObject> Target;
    template <class V>
    void fields(V& v) {
        v("Target", Target);
    }
};

}  // namespace

TEST(PlayerDataJson, RoundTripsByteExactly) {
    PlayerData p;
    // The second read runs only if the first one fails, to put its error into the message.
    ASSERT_TRUE(ReadJsonText(kProfile, p)) << ReadJsonText(kProfile, p).error;
    EXPECT_EQ(p.DeviceID, "unknown");
    EXPECT_EQ(p.AvatarIndex, "0");
    EXPECT_EQ(WriteJson(p), kProfile);

    // The letter after \x9F is written as \x65 because a plain e is a hex digit and would be taken
    // into the escape. The expected text shows that UTF-8 bytes pass through unchanged while
    // quotes and backslashes are escaped.
    PlayerData full{"id-7", "Ay\xC5\x9F\x65 \"A\"", true, "dev\\1", true, "12"};
    std::string text = WriteJson(full);
    EXPECT_EQ(text,
              "{\"ID\":\"id-7\",\"name\":\"Ay\xC5\x9F\x65 \\\"A\\\"\",\"VIP\":true,\"DeviceID\":"
              "\"dev\\\\1\",\"LoginActive\":true,\"AvatarIndex\":\"12\"}");
    PlayerData back;
    ASSERT_TRUE(ReadJsonText(text, back));
    EXPECT_TRUE(DiffFields(full, back).empty());
}

TEST(PlayerDataJson, ReadsTolerantlyMissingReorderedAndUnknownMembers) {
    // Each text is read into a new record and written again. Missing members keep their defaults,
    // the order returns to that of fields(), and unknown members are dropped, even nested ones.
    struct Case {
        const char* doc;
        const char* written;
    } cases[] = {
        {"{}",
         "{\"ID\":\"\",\"name\":\"\",\"VIP\":false,\"DeviceID\":\"\",\"LoginActive\":false,"
         "\"AvatarIndex\":\"\"}"},
        {"{\"AvatarIndex\":\"3\",\"ID\":\"x\",\"VIP\":true}",
         "{\"ID\":\"x\",\"name\":\"\",\"VIP\":true,\"DeviceID\":\"\",\"LoginActive\":false,"
         "\"AvatarIndex\":\"3\"}"},
        {" { \"name\" : \"n\" , \"Coins\" : 5, \"extra\": {\"deep\": [1, {\"x\": null}]} } ",
         "{\"ID\":\"\",\"name\":\"n\",\"VIP\":false,\"DeviceID\":\"\",\"LoginActive\":false,"
         "\"AvatarIndex\":\"\"}"},
    };
    for (const Case& c : cases) {
        PlayerData p;
        ReadResult r = ReadJsonText(c.doc, p, "PlayerData");
        ASSERT_TRUE(r) << c.doc << ": " << r.error;
        // Unknown members are skipped silently, without so much as a warning.
        EXPECT_TRUE(r.warnings.empty());
        EXPECT_EQ(WriteJson(p), c.written) << c.doc;
    }
}

TEST(PlayerDataJson, WrongTypesAndBadTextAreErrorsThatKeepTheRecord) {
    // Lines and columns count from 1 and point at the offending value: in the first text the
    // string "true" starts at column 17. The byte offset counts from 0, so column 11 is byte 10.
    struct Case {
        const char* doc;
        const char* error;
    } cases[] = {
        {"{\"ID\":\"a\",\"VIP\":\"true\"}",
         "PlayerData: line 1, column 17: VIP: expected a boolean, found a string"},
        {"{\n\"AvatarIndex\": 0}",
         "PlayerData: line 2, column 16: AvatarIndex: expected a string, found a number"},
        {"{\"name\":null}", "name: expected a string, found null"},
        {"[]", "PlayerData: line 1, column 1: expected an object, found an array"},
        {"{\"ID\":\"a\",",
         "PlayerData: line 1, column 11 (byte 10): expected a member name in quotes"},
        {"", "unexpected end of text"},
    };
    for (const Case& c : cases) {
        // Every member is filled, so a partial write would show. In the first case ID is valid and
        // comes before the faulty VIP, yet it must not reach the record.
        PlayerData p{"keep", "me", true, "dev", true, "4"};
        const std::string before = WriteJson(p);
        ReadResult r = ReadJsonText(c.doc, p, "PlayerData");
        EXPECT_FALSE(r) << c.doc;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.doc << " gave: " << r.error;
        EXPECT_EQ(WriteJson(p), before) << "a failed read changed the record: " << c.doc;
    }
}

TEST(StoreDatasetJson, WritesTheStoredFormAndReadsItBack) {
    Stores s;
    s.categories.push_back({"Hats",
                            {{"Red hat", "Hat1", true, true, 100, {4211}},
                             {"Blue hat", "Hat2", false, false, 250, {4212}}}});
    // A category without items must be written as an empty list, not left out.
    s.categories.push_back({"Horses", {}});
    const std::string doc = WriteJson(s);
    EXPECT_EQ(doc,
              "{\"categories\":[{\"CategoryName\":\"Hats\",\"items\":["
              "{\"ItemInspectorName\":\"Red hat\",\"ItemName\":\"Hat1\",\"isSelected\":true,"
              "\"isBuyed\":true,\"Price\":100,\"ItemSprite\":{\"instanceID\":4211}},"
              "{\"ItemInspectorName\":\"Blue hat\",\"ItemName\":\"Hat2\",\"isSelected\":false,"
              "\"isBuyed\":false,\"Price\":250,\"ItemSprite\":{\"instanceID\":4212}}]},"
              "{\"CategoryName\":\"Horses\",\"items\":[]}]}");
    Stores back;
    ASSERT_TRUE(ReadJsonText(doc, back));
    EXPECT_EQ(WriteJson(back), doc);

    // The path in the error counts list entries from 0. The empty first item is accepted, so the
    // error belongs to items[1], whose value stands at column 40.
    Stores broken;
    ReadResult r =
        ReadJsonText("{\"categories\":[{\"items\":[{},{\"isBuyed\":1}]}]}", broken, "UIStoreItems");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("UIStoreItems: line 1, column 40: categories[0].items[1].isBuyed: "
                           "expected a boolean, found a number"),
              std::string::npos)
        << r.error;
}

TEST(FieldsJson, EveryFieldTypeRoundTrips) {
    Everything e;
    e.b = true;
    // The smallest int, written as a subtraction because 2147483648 on its own does not fit an
    // int.
    e.i = -2147483647 - 1;
    // Too large for 32 bits, so a detour through int would be noticed.
    e.big = 4000000000LL;
    e.small = 255;
    e.f = 0.1f;
    // Has no exact decimal form, so enough digits must be written for the same double to come
    // back.
    e.d = 1.0 / 3.0;
    e.s = "t\xC3\xBCrk\n";
    e.w = WeaponList::Axe;
    e.v2 = {1.5f, -2};
    e.v3 = {0.25f, 1e-7f, 3};
    e.q = Quat::Euler(10, 20, 30);
    e.c = {1, 0.92156863f, 0.015686275f, 1};
    e.ints = {1, 2, 3};
    e.points = {{1, 2, 3}, {4, 5, 6}};
    e.grid = {{"a"}, {}, {"b", "c"}};
    e.nested.instanceID = 9;
    const std::string text = WriteJson(e);
    // A float is written with the few digits that identify it as a float; going through double
    // would give 0.10000000149 and so on.
    EXPECT_NE(text.find("\"f\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"w\":7,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"c\":[1,0.92156863,0.015686275,1]"), std::string::npos) << text;
    Everything back;
    ReadResult r = ReadJsonText(text, back);
    ASSERT_TRUE(r) << r.error;
    // Comparing with an empty list makes a failure print the paths of the fields that differ.
    EXPECT_EQ(DiffFields(e, back), std::vector<std::string>{});
    EXPECT_EQ(back.q, e.q);
    EXPECT_EQ(back.d, e.d);

    // Two changes deep inside the record must be reported by path. Vectors count as arrays, so the
    // y of the second point is points[1][1].
    Everything changed = back;
    changed.points[1].y = 0;
    changed.nested.instanceID = 1;
    EXPECT_EQ(DiffFields(e, changed),
              (std::vector<std::string>{"points[1][1]", "nested.instanceID"}));
}

TEST(FieldsJson, ValuesOutsideTheirTypeAreErrorsNamingTheField) {
    // The numbers lie just past their limits: 2147483648 is one above the largest int and
    // 9223372036854775808 one above the largest long long, while 1e39 exceeds the float maximum of
    // about 3.4e38.
    struct Case {
        const char* doc;
        const char* error;
    } cases[] = {
        {"{\"i\":2147483648}", "i: number 2147483648 is out of range"},
        {"{\"i\":1.5}", "i: expected a whole number, found 1.5"},
        {"{\"small\":-1}", "small: number -1 is out of range"},
        {"{\"big\":9223372036854775808}", "big: number 9.223372036854776e+18 is out of range"},
        {"{\"f\":1e39}", "f: number out of range for a float"},
        {"{\"v3\":[1,2]}", "v3: expected an array of 3 numbers, found 2"},
        {"{\"c\":[1,2]}", "c: expected an array of 3 or 4 numbers, found 2"},
        {"{\"q\":[0,0,\"0\",1]}", "line 1, column 11: q[2]: expected a number, found a string"},
        {"{\"points\":[[1,2,3],{}]}", "points[1]: expected an array, found an object"},
        {"{\"grid\":[[\"a\",1]]}", "grid[0][1]: expected a string, found a number"},
        {"{\"nested\":{\"instanceID\":true}}",
         "nested.instanceID: expected a number, found a boolean"},
        {"{\"w\":\"Axe\"}", "w: expected a number, found a string"},
    };
    for (const Case& c : cases) {
        // A new record for every text, so no case depends on what an earlier one left behind.
        Everything e;
        ReadResult r = ReadJsonText(c.doc, e);
        EXPECT_FALSE(r) << c.doc;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.doc << " gave: " << r.error;
    }
    // Colours may leave out alpha; it reads as opaque.
    Everything e;
    ASSERT_TRUE(ReadJsonText("{\"c\":[0,1,0]}", e));
    EXPECT_EQ(e.c, Color(0, 1, 0, 1));
}

TEST(FieldsJson, ReferencesNeedADocument) {
    WithRef w;
    // An empty reference is written as null and can be read back. A path to an object is refused,
    // because a plain text read has no document in which to look it up.
    EXPECT_EQ(WriteJson(w), "{\"Target\":null}");
    EXPECT_TRUE(ReadJsonText("{\"Target\":null}", w));
    ReadResult r = ReadJsonText("{\"Target\":\"Rig/Spine\"}", w);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("Target: references to objects are only read in templates"),
              std::string::npos)
        << r.error;
}
