// Reading and checking the catalogue files: the game's own content, and broken files that must
// stop the game with one message naming the file, the record and the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <variant>

#include "content/art/art.h"
#include "content/models/catalogue_content.h"
#include "content/models/opponent_models.h"
#include "content/models/road_templates.h"
#include "content/models/weapon_models.h"
#include "game/CatalogueLoader.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the catalogue loader and checks what comes back, which is either the filled catalogues or
// one fault text. One group reads the game's own asset folder and checks rules over the records,
// such as rising prices and distinct speeds. The other keeps small valid documents in memory,
// spoils them, writes them to a temporary folder and compares the whole fault message. Templates
// and sprites are compared by pointer, so the name lookups must hand out the same object for the
// same name.
const horde::CatalogueNames kContentNames{content::FindTemplate, content::FindSprite};

// Null when the load ended in a fault. The pointer leads into r, so the result must be kept in a
// variable for as long as the catalogues are read.
const horde::Catalogues* Loaded(const std::variant<horde::Catalogues, std::string>& r) {
  return std::get_if<horde::Catalogues>(&r);
}
// Gives a fixed phrase for a successful load, so a test that expects a fault fails with readable
// text, and the ASSERT lines can print it without checking which side is held.
std::string FaultOf(const std::variant<horde::Catalogues, std::string>& r) {
  const auto* fault = std::get_if<std::string>(&r);
  return fault ? *fault : "(loaded without a fault)";
}

// The game's own content, as shipped.
class ShippedCatalogues : public testing::Test {
 protected:
  // A fatal failure in SetUp makes googletest skip the test body, so the tests of this group can
  // use c without asking whether the load worked.
  void SetUp() override {
    auto result = horde::LoadCatalogues(HORDE_ASSETS_DIR, kContentNames);
    ASSERT_NE(Loaded(result), nullptr) << FaultOf(result);
    // Copied, because result ends with this function.
    c = *Loaded(result);
  }
  horde::Catalogues c;
};

TEST_F(ShippedCatalogues, TheFirstWeaponIsAFreePistolForRoundZero) {
  // Fatal, since the next line takes a reference to element 0.
  ASSERT_GE(c.weapons.weapons.size(), 6u);
  const horde::Weapon& first = c.weapons.weapons[0];
  EXPECT_EQ(first.weaponPrice, 0);
  EXPECT_EQ(first.roundToUnlockLevel, 0);
  EXPECT_EQ(first.gunType, horde::GunType::Pistol);
  EXPECT_EQ(first.weaponPrefab, content::FindTemplate("weapon_pistol"));
  EXPECT_EQ(first.weaponImageBIG, content::FindSprite("weapon_pistol_big"));
  EXPECT_EQ(first.weaponImage, content::FindSprite("weapon_pistol_small"));
}

// The loader knows no content of its own: every name goes through the lookups it is given, and a
// name they do not know is a fault at the first field that uses it.
TEST(CatalogueNames, EveryNameGoesThroughTheGivenLookups) {
  // A template that builds nothing. Only its address matters: it shows below that the loader keeps
  // exactly the pointer the lookup returned.
  const auto stand = std::make_shared<const engine::Template>(
      engine::Template{"stand-in", [](engine::GameObject&) {}});
  // The two lookups write into one set, so the kind goes in front of the name; a name asked of the
  // wrong lookup would then not match.
  std::set<std::string> asked;
  horde::CatalogueNames names{[&](const std::string& n) {
                                asked.insert("template " + n);
                                return stand;
                              },
                              [&](const std::string& n) {
                                // Pictures still come from the real content, so the load can
                                // succeed while only the templates are replaced.
                                asked.insert("sprite " + n);
                                return content::FindSprite(n);
                              }};
  auto result = horde::LoadCatalogues(HORDE_ASSETS_DIR, names);
  ASSERT_NE(Loaded(result), nullptr) << FaultOf(result);
  for (const auto& w : Loaded(result)->weapons.weapons) EXPECT_EQ(w.weaponPrefab, stand);
  EXPECT_TRUE(asked.count("template weapon_pistol"));
  EXPECT_TRUE(asked.count("sprite weapon_pistol_big"));

  // Built with the path operator from the same folder, so the text matches the path the loader
  // puts at the front of its message.
  const std::string weapons = (fs::path(HORDE_ASSETS_DIR) / "weapons.json").string();
  // With no lookups given, no name is known. The weapons file is the first to need one, and
  // weaponPrefab of its first record is the first such field, so that is the fault reported.
  EXPECT_EQ(FaultOf(horde::LoadCatalogues(HORDE_ASSETS_DIR, {})),
            weapons + ": weapons[0].weaponPrefab: unknown template \"weapon_pistol\"");
}

// The names in the files build the game's real models, not stand-ins.
TEST_F(ShippedCatalogues, EveryTemplateNameBuildsTheRealModel) {
  // Searching backwards from position 0 can only match at the start, so this is a starts-with
  // check. The rest of the name is the kind: "weapon_pistol" with the prefix "weapon_" gives
  // "pistol".
  auto variant = [](const engine::TemplateRef& t, const std::string& prefix) {
    EXPECT_EQ(t->name.rfind(prefix, 0), 0u) << t->name;
    return t->name.substr(prefix.size());
  };
  // The kind goes back through the content's own factory, and the pointers must be equal. A
  // factory that made a new template on each call would fail here even if the models looked alike.
  for (const horde::Weapon& w : c.weapons.weapons)
    EXPECT_EQ(w.weaponPrefab, content::WeaponTemplate(variant(w.weaponPrefab, "weapon_")));
  for (const horde::Opponent& o : c.opponents.opponents)
    EXPECT_EQ(o.opponentPrefab, content::OpponentTemplate(variant(o.opponentPrefab, "opponent_")));
  for (const horde::Theme& t : c.themes.themes)
    EXPECT_EQ(t.terrainPrefab,
              content::GroundStripTemplate(variant(t.terrainPrefab, "ground_strip_")));
}

TEST_F(ShippedCatalogues, WeaponsCoverBothGunTypesAndCanEachBeEarnedFromRoundRewards) {
  // A set drops repeats, so its size at the end is the number of different gun types in use.
  std::set<horde::GunType> types;
  for (std::size_t i = 0; i < c.weapons.weapons.size(); ++i) {
    const horde::Weapon& w = c.weapons.weapons[i];
    types.insert(w.gunType);
    EXPECT_LE(w.roundToUnlockLevel, 60) << "weapon " << i << " must unlock within the 60 rounds";
    // 30 gold a won round: saved up, the price is there by the unlock round.
    EXPECT_LE(w.weaponPrice, 30 * w.roundToUnlockLevel) << "weapon " << i;
    // The cast drops any fraction, so only whole steps pass: 1 stays 1, but 1.5 would become 1 and
    // differ.
    EXPECT_EQ(w.damageOnUpgrade, static_cast<float>(static_cast<int>(w.damageOnUpgrade)))
        << "weapon " << i << ": the shop shows the upgrade the store really adds";
    // The first weapon has none before it. From the second on both values must rise strictly, so
    // no two weapons share an unlock round or a price, and the list stays sorted by both.
    if (i > 0) {
      EXPECT_GT(w.roundToUnlockLevel, c.weapons.weapons[i - 1].roundToUnlockLevel) << i;
      EXPECT_GT(w.weaponPrice, c.weapons.weapons[i - 1].weaponPrice) << i;
    }
  }
  EXPECT_EQ(types.size(), 2u);
}

TEST_F(ShippedCatalogues, OpponentKindsDifferInSpeed) {
  ASSERT_GE(c.opponents.opponents.size(), 4u);
  std::set<float> speeds;
  std::set<std::string> names;
  for (const horde::Opponent& o : c.opponents.opponents) {
    speeds.insert(o.speed);
    names.insert(o.name);
    EXPECT_GT(o.speed, 0) << o.name;
    EXPECT_LT(o.speed, 0.05f) << o.name << " must walk slower than the player runs";
  }
  // The sets dropped repeats, so sizes equal to the list's mean that no two kinds share a speed or
  // a name.
  EXPECT_EQ(speeds.size(), c.opponents.opponents.size());
  EXPECT_EQ(names.size(), c.opponents.opponents.size());
}

TEST_F(ShippedCatalogues, ThreeThemesWithTheirOwnPictureGroundAndHorizonFog) {
  // Fatal, because the loop below indexes exactly three themes.
  ASSERT_EQ(c.themes.themes.size(), 3u);
  // The order is part of the check: theme i must use the i-th ground here, the picture
  // "theme_bg_i" and the fog colour the art code gives for i.
  const char* grounds[] = {"ground_strip_dusk", "ground_strip_night", "ground_strip_toxic"};
  for (int i = 0; i < 3; ++i) {
    const horde::Theme& t = c.themes.themes[static_cast<std::size_t>(i)];
    EXPECT_EQ(t.themeBg, content::FindSprite("theme_bg_" + std::to_string(i)));
    EXPECT_EQ(t.terrainPrefab, content::FindTemplate(grounds[i]));
    // The road's fog melts into the background picture's horizon.
    const engine::Color horizon = content::ThemeFogColor(i);
    // The file holds rounded decimals, so a small difference is allowed. It is less than one step
    // of an 8-bit channel, which is 1/255 or about 0.004.
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(t.fogColor[ch], horizon[ch], 0.002f) << i;
    EXPECT_EQ(t.fogColor.a, 1.0f);
  }
}

TEST_F(ShippedCatalogues, MasksUnlockEveryFiveRounds) {
  ASSERT_GE(c.masks.masks.size(), 8u);
  for (std::size_t i = 0; i < c.masks.masks.size(); ++i) {
    // The position in the list sets both the round and the picture: mask 3 must unlock at round 15
    // and show "mask_3".
    EXPECT_EQ(c.masks.masks[i].unlockRound, static_cast<std::int32_t>(5 * i));
    EXPECT_EQ(c.masks.masks[i].maskSprite, content::FindSprite("mask_" + std::to_string(i)));
  }
}

// A folder of small valid catalogues that each case breaks in one place.
class BrokenCatalogues : public testing::Test {
 protected:
  // Prepares an empty folder and the documents in memory; nothing is on disk until WriteAll, so a
  // test edits files first. There are two weapons and two masks so that a case can spoil record 1
  // and prove that the index in the message is right.
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time in separate folders.
    dir =
        fs::temp_directory_path() / ("horde-catalogues-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a run that was cut short may have left a folder of this
    // name. Removing a folder that does not exist is not an error.
    fs::remove_all(dir);
    fs::create_directories(dir);
    files["weapons.json"] = json::parse(R"({"weapons": [
      {"weaponPrefab": "weapon_pistol", "weaponImage": "weapon_pistol_small",
       "weaponImageBIG": "weapon_pistol_big", "gunType": "Pistol", "bulletNumberInSingleMug": 12,
       "damage": 2, "damageOnUpgrade": 1, "shotFreq": 0.3, "weaponPrice": 0,
       "roundToUnlockLevel": 0},
      {"weaponPrefab": "weapon_smg", "weaponImage": "weapon_smg_small",
       "weaponImageBIG": "weapon_smg_big", "gunType": "Auto", "bulletNumberInSingleMug": 30,
       "damage": 2, "damageOnUpgrade": 1, "shotFreq": 0.1, "weaponPrice": 90,
       "roundToUnlockLevel": 4}]})");
    files["opponents.json"] = json::parse(R"({"opponents": [
      {"opponentPrefab": "opponent_walker", "name": "Walker", "life": 10, "speed": 0.02}]})");
    files["themes.json"] = json::parse(R"({"themes": [
      {"themeBg": "theme_bg_0", "terrainPrefab": "ground_strip_dusk",
       "fogColor": [0.9, 0.6, 0.4, 1]}]})");
    files["masks.json"] = json::parse(R"({"masks": [
      {"maskSprite": "mask_0", "unlockRound": 0}, {"maskSprite": "mask_1", "unlockRound": 5}]})");
  }
  // Runs after a failed ASSERT in the body too, so failing tests also clean up their folder.
  void TearDown() override { fs::remove_all(dir); }

  // Writes just the documents that are in the map and leaves other files in the folder alone. Each
  // stream is a temporary that closes at the end of its statement, so the text is on disk before
  // the loader reads it.
  void WriteAll() {
    for (const auto& [name, doc] : files) std::ofstream(dir / name) << doc.dump(2);
  }

  fs::path dir;
  // Keyed by file name. Erasing an entry is how a case makes a file missing.
  std::map<std::string, json> files;
};

TEST_F(BrokenCatalogues, TheValidFolderLoads) {
  files["weapons.json"]["weapons"][0]["style"] = "pistol";  // extra fields are allowed
  files["themes.json"]["editorNote"] = "dusk only";
  WriteAll();
  auto result = horde::LoadCatalogues(dir.string(), kContentNames);
  ASSERT_NE(Loaded(result), nullptr) << FaultOf(result);
  const horde::Catalogues& c = *Loaded(result);
  ASSERT_EQ(c.weapons.weapons.size(), 2u);
  // The second record is read here, with values that differ from the first, so a loader that
  // repeated record 0 would be noticed.
  const horde::Weapon& smg = c.weapons.weapons[1];
  EXPECT_EQ(smg.gunType, horde::GunType::Auto);
  EXPECT_EQ(smg.bulletNumberInSingleMug, 30);
  EXPECT_FLOAT_EQ(smg.shotFreq, 0.1f);
  EXPECT_EQ(smg.weaponPrice, 90);
  EXPECT_EQ(smg.roundToUnlockLevel, 4);
  EXPECT_EQ(c.opponents.opponents.at(0).name, "Walker");
  EXPECT_FLOAT_EQ(c.opponents.opponents.at(0).speed, 0.02f);
  EXPECT_EQ(c.themes.themes.at(0).fogColor, engine::Color(0.9f, 0.6f, 0.4f, 1));
  EXPECT_EQ(c.masks.masks.at(1).unlockRound, 5);
}

// Takes the cases one by one: restore the valid documents, empty the folder, spoil, write, load,
// compare. The messages are compared in full, so a change to the loader's wording has to be made
// in this table as well.
TEST_F(BrokenCatalogues, EachFaultStopsLoadingWithOneMessageNamingFileRecordAndField) {
  struct Case {
    const char* what;
    // Gets the fixture's own map by reference and edits it in place.
    std::function<void(std::map<std::string, json>&)> breakIt;
    std::string message;  // after "<dir>/"
  };
  const Case cases[] = {
      {"missing file", [](auto& f) { f.erase("weapons.json"); },
       "weapons.json: the file cannot be read, so there is no list \"weapons\""},
      {"empty list", [](auto& f) { f["opponents.json"]["opponents"] = json::array(); },
       "opponents.json: opponents: the list is empty"},
      {"no list", [](auto& f) { f["masks.json"] = json::object(); },
       "masks.json: masks: missing list"},
      {"list of the wrong kind", [](auto& f) { f["themes.json"]["themes"] = "dusk"; },
       "themes.json: themes: expected a list, got text"},
      {"not an object", [](auto& f) { f["weapons.json"] = json::array(); },
       "weapons.json: expected an object holding the list \"weapons\", got a list"},
      {"record not an object", [](auto& f) { f["masks.json"]["masks"][1] = 5; },
       "masks.json: masks[1]: expected an object, got a whole number"},
      {"missing field", [](auto& f) { f["weapons.json"]["weapons"][1].erase("shotFreq"); },
       "weapons.json: weapons[1].shotFreq: missing field"},
      {"text for a number", [](auto& f) { f["weapons.json"]["weapons"][0]["damage"] = "high"; },
       "weapons.json: weapons[0].damage: expected a number, got text"},
      {"fraction for a whole number",
       [](auto& f) { f["weapons.json"]["weapons"][1]["bulletNumberInSingleMug"] = 12.5; },
       "weapons.json: weapons[1].bulletNumberInSingleMug: expected a whole number, got a number "
       "with a fraction"},
      {"whole number too big",
       [](auto& f) { f["weapons.json"]["weapons"][1]["weaponPrice"] = 3000000000ll; },
       "weapons.json: weapons[1].weaponPrice: whole number out of range: 3000000000"},
      {"flag for a number", [](auto& f) { f["opponents.json"]["opponents"][0]["speed"] = true; },
       "opponents.json: opponents[0].speed: expected a number, got true or false"},
      {"number for a name", [](auto& f) { f["opponents.json"]["opponents"][0]["name"] = 3; },
       "opponents.json: opponents[0].name: expected text, got a whole number"},
      {"unknown gun type", [](auto& f) { f["weapons.json"]["weapons"][1]["gunType"] = "Burst"; },
       "weapons.json: weapons[1].gunType: expected \"Auto\" or \"Pistol\", got \"Burst\""},
      {"unknown template",
       [](auto& f) { f["weapons.json"]["weapons"][1]["weaponPrefab"] = "weapon_banana"; },
       "weapons.json: weapons[1].weaponPrefab: unknown template \"weapon_banana\""},
      {"unknown ground template",
       [](auto& f) { f["themes.json"]["themes"][0]["terrainPrefab"] = "ground_strip_moon"; },
       "themes.json: themes[0].terrainPrefab: unknown template \"ground_strip_moon\""},
      {"unknown sprite", [](auto& f) { f["masks.json"]["masks"][1]["maskSprite"] = "mask_99"; },
       "masks.json: masks[1].maskSprite: unknown sprite \"mask_99\""},
      {"unknown weapon picture",
       [](auto& f) { f["weapons.json"]["weapons"][0]["weaponImageBIG"] = "weapon_pistol_huge"; },
       "weapons.json: weapons[0].weaponImageBIG: unknown sprite \"weapon_pistol_huge\""},
      {"empty magazine",
       [](auto& f) { f["weapons.json"]["weapons"][0]["bulletNumberInSingleMug"] = 0; },
       "weapons.json: weapons[0].bulletNumberInSingleMug: must be greater than 0, got 0"},
      {"negative shot period", [](auto& f) { f["weapons.json"]["weapons"][1]["shotFreq"] = -0.1; },
       "weapons.json: weapons[1].shotFreq: must be greater than 0, got -0.1"},
      {"zero shot period", [](auto& f) { f["weapons.json"]["weapons"][1]["shotFreq"] = 0; },
       "weapons.json: weapons[1].shotFreq: must be greater than 0, got 0"},
      {"negative price", [](auto& f) { f["weapons.json"]["weapons"][1]["weaponPrice"] = -5; },
       "weapons.json: weapons[1].weaponPrice: must not be negative, got -5"},
      {"negative weapon unlock",
       [](auto& f) { f["weapons.json"]["weapons"][1]["roundToUnlockLevel"] = -1; },
       "weapons.json: weapons[1].roundToUnlockLevel: must not be negative, got -1"},
      {"an upgrade step too big for the stored damage",
       [](auto& f) { f["weapons.json"]["weapons"][1]["damageOnUpgrade"] = 3e9; },
       "weapons.json: weapons[1].damageOnUpgrade: out of range (an upgrade adds it in whole "
       "points to a 32-bit stored damage), got 3000000000.0"},
      {"an upgrade step too far below zero",
       [](auto& f) { f["weapons.json"]["weapons"][0]["damageOnUpgrade"] = -2147483648.0; },
       "weapons.json: weapons[0].damageOnUpgrade: out of range (an upgrade adds it in whole "
       "points to a 32-bit stored damage), got -2147483648.0"},
      {"an unlock round the shop cannot show",
       [](auto& f) { f["weapons.json"]["weapons"][1]["roundToUnlockLevel"] = 2147483647; },
       "weapons.json: weapons[1].roundToUnlockLevel: out of range (the shop shows it plus 1), "
       "got 2147483647"},
      {"negative mask unlock", [](auto& f) { f["masks.json"]["masks"][0]["unlockRound"] = -5; },
       "masks.json: masks[0].unlockRound: must not be negative, got -5"},
      {"short colour",
       [](auto& f) {
         // Three proper numbers, so the length alone is at fault.
         f["themes.json"]["themes"][0]["fogColor"] = json::array({1, 0.5, 0});
       },
       "themes.json: themes[0].fogColor: expected a list of four numbers (red, green, blue, "
       "alpha), got a list of 3"},
      {"colour channel of the wrong kind",
       [](auto& f) { f["themes.json"]["themes"][0]["fogColor"][2] = "blue"; },
       "themes.json: themes[0].fogColor: channel 2: expected a number, got text"},
      {"the first fault wins",
       [](auto& f) {
         // Three faults at once: two in the weapons file and one in the masks file. Only the
         // missing damage may be reported, which pins the order of checking: weapons before masks,
         // and record 0 before record 1.
         f["weapons.json"]["weapons"][0].erase("damage");
         f["weapons.json"]["weapons"][1]["weaponPrice"] = -1;
         f["masks.json"]["masks"] = json::array();
       },
       "weapons.json: weapons[0].damage: missing field"},
  };
  // The edits happen in files itself, so without this copy the faults would pile up: once the
  // first case had erased weapons.json, the later ones would all report it as missing.
  const auto valid = files;
  for (const Case& c : cases) {
    files = valid;
    // WriteAll does not delete, so a file from the case before would hide that this case left it
    // out.
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    c.breakIt(files);
    WriteAll();
    auto result = horde::LoadCatalogues(dir.string(), kContentNames);
    // Joining the message to the folder as if it were a file name gives "<dir>/weapons.json: ...",
    // the form the loader reports. A mismatch is not fatal, so the remaining cases still run.
    EXPECT_EQ(FaultOf(result), (dir / c.message).string()) << c.what;
  }
}

TEST_F(BrokenCatalogues, TextThatIsNotJsonIsNamedAsSuch) {
  // Valid files go down first and the next line replaces just one of them, so the cut-off themes
  // text is the only fault in the folder.
  WriteAll();
  std::ofstream(dir / "themes.json") << R"({"themes": [ {"themeBg": "theme_bg_0", )";
  EXPECT_EQ(FaultOf(horde::LoadCatalogues(dir.string(), kContentNames)),
            (dir / "themes.json: not valid JSON").string());
}

}  // namespace
