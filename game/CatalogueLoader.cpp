/*
 * Turns four JSON files into the game's catalogues of weapons, opponents, themes and masks, or
 * into one message naming the first fault. LoadCatalogues gathers the file texts and passes them
 * to ParseCatalogues, which runs ReadList once per file. ReadList checks the document's outer
 * shape, then gives each record a fresh RecordReader and a read function that fills the struct.
 * Faults are carried as return values all the way up, and the first one ends the load, so a caller
 * gets either complete catalogues or none.
 */
#include "game/CatalogueLoader.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace horde {

namespace {

using nlohmann::json;

// Quotes a value in a message, cut to at most 40 characters: 37 of its own and three dots.
std::string Shown(const json& v) {
  std::string s = v.dump();
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

std::string KindOf(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "true or false";
    case json::value_t::string:
      return "text";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "a whole number";
    case json::value_t::number_float:
      return "a number with a fraction";
    default:
      return "something else";
  }
}

// Reads the fields of one record. Only the first fault is kept, as
// "<file>: <list>[<index>].<field>: <what>"; reads after it give empty values nobody uses.
// (No exceptions: the browser build runs without them.)
class RecordReader {
 public:
  // The record and the names are held by reference, so both must outlive the reader. `where` is
  // the prefix of a message, such as "assets/weapons.json: weapons[2]".
  RecordReader(std::string where, const json& record, const CatalogueNames& names)
      : where_(std::move(where)), record_(record), names_(names) {}

  const std::optional<std::string>& fault() const { return fault_; }

  std::string Text(const char* field) {
    const json* v = Field(field);
    if (!v) return {};
    if (!v->is_string()) return Fail(field, "expected text, got " + KindOf(*v)), std::string();
    return v->get<std::string>();
  }

  float Number(const char* field) {
    const json* v = Field(field);
    if (!v) return 0;
    if (!v->is_number()) return Fail(field, "expected a number, got " + KindOf(*v)), 0.0f;
    double d = v->get<double>();
    // Tested before the cast, because converting a double beyond float's range is undefined. 1e39
    // is refused here, as float ends near 3.4e38. The negated form would refuse NaN as well.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
      return Fail(field, "number out of range: " + Shown(*v)), 0.0f;
    return static_cast<float>(d);
  }

  std::int32_t Integer(const char* field) {
    const json* v = Field(field);
    if (!v) return 0;
    // Goes by how the number is written: 3 passes, while 3.0 is stored as a float and is refused.
    if (!v->is_number_integer())
      return Fail(field, "expected a whole number, got " + KindOf(*v)), 0;
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // The parser stores non-negative whole numbers as unsigned and negative ones as signed, so
    // each is compared in its own type. Read as signed, a value above the 64-bit signed maximum
    // could wrap to a negative number and slip through.
    bool inRange = v->is_number_unsigned()
                       ? v->get<std::uint64_t>() <= std::uint64_t{kMax}
                       : v->get<std::int64_t>() >= kMin && v->get<std::int64_t>() <= kMax;
    if (!inRange) return Fail(field, "whole number out of range: " + Shown(*v)), 0;
    return static_cast<std::int32_t>(v->get<std::int64_t>());
  }

  engine::TemplateRef Template(const char* field) {
    std::string name = Text(field);
    // A failed Text gives an empty name, which is not worth looking up. A lookup function that is
    // not set counts as finding nothing, so the name is reported as unknown.
    if (fault_) return nullptr;
    engine::TemplateRef t = names_.templateNamed ? names_.templateNamed(name) : nullptr;
    if (!t) Fail(field, "unknown template \"" + name + "\"");
    return t;
  }

  engine::Sprite Sprite(const char* field) {
    std::string name = Text(field);
    if (fault_) return nullptr;
    engine::Sprite s = names_.spriteNamed ? names_.spriteNamed(name) : nullptr;
    if (!s) Fail(field, "unknown sprite \"" + name + "\"");
    return s;
  }

  engine::Color Color(const char* field) {
    engine::Color c{0, 0, 0, 0};
    const json* v = Field(field);
    if (!v) return c;
    // The length is checked first, so the indexing below stays inside the list.
    if (!v->is_array() || v->size() != 4) {
      Fail(field, "expected a list of four numbers (red, green, blue, alpha), got " +
                      (v->is_array() ? "a list of " + std::to_string(v->size()) : KindOf(*v)));
      return c;
    }
    for (std::size_t i = 0; i < 4; ++i) {
      const json& channel = (*v)[i];
      if (!channel.is_number()) {
        Fail(field, "channel " + std::to_string(i) + ": expected a number, got " + KindOf(channel));
        return c;
      }
      c[static_cast<int>(i)] = channel.get<float>();
    }
    return c;
  }

  GunType Gun(const char* field) {
    std::string name = Text(field);
    // After an earlier fault the name is empty and Auto is only a filler, since the whole record
    // is dropped.
    if (fault_ || name == "Auto") return GunType::Auto;
    if (name == "Pistol") return GunType::Pistol;
    Fail(field, "expected \"Auto\" or \"Pistol\", got \"" + name + "\"");
    return GunType::Auto;
  }

  // The range checks take a value already read from the same field. That read must come first: if
  // the field is missing it sets the fault, and the fault test then keeps record_[field] from
  // being evaluated on an absent key, which is undefined for a const object.
  template <class T>
  void Positive(const char* field, T value) {
    if (!fault_ && !(value > 0))
      Fail(field, "must be greater than 0, got " + Shown(record_[field]));
  }
  template <class T>
  void NotNegative(const char* field, T value) {
    if (!fault_ && value < 0) Fail(field, "must not be negative, got " + Shown(record_[field]));
  }
  // For numbers the game does sums with: `why` says which sum.
  template <class T>
  void Within(const char* field, T value, T low, T high, const char* why) {
    // Both bounds are allowed, and the negated test also refuses NaN.
    if (!fault_ && !(value >= low && value <= high))
      Fail(field, std::string("out of range (") + why + "), got " + Shown(record_[field]));
  }

 private:
  // Every read goes through here, so once a fault is set no later field is looked up.
  const json* Field(const char* field) {
    if (fault_) return nullptr;
    auto it = record_.find(field);
    if (it == record_.end()) {
      Fail(field, "missing field");
      return nullptr;
    }
    return &*it;
  }
  void Fail(const char* field, const std::string& what) {
    // Keeps the earliest fault; later calls change nothing.
    if (!fault_) fault_ = where_ + "." + field + ": " + what;
  }

  std::string where_;
  const json& record_;
  const CatalogueNames& names_;
  std::optional<std::string> fault_;
};

// Each check directly follows the read of its field, so the message is about the first bad field
// in this order, not in the order of the file.
Weapon ReadWeapon(RecordReader& r) {
  Weapon w;
  w.weaponPrefab = r.Template("weaponPrefab");
  w.weaponImage = r.Sprite("weaponImage");
  w.weaponImageBIG = r.Sprite("weaponImageBIG");
  w.gunType = r.Gun("gunType");
  w.bulletNumberInSingleMug = r.Integer("bulletNumberInSingleMug");
  r.Positive("bulletNumberInSingleMug", w.bulletNumberInSingleMug);
  w.damage = r.Number("damage");
  w.damageOnUpgrade = r.Number("damageOnUpgrade");
  // The largest floats below 2^31 in size: cut to whole points, the step is a 32-bit integer.
  r.Within("damageOnUpgrade", w.damageOnUpgrade, -2147483520.0f, 2147483520.0f,
           "an upgrade adds it in whole points to a 32-bit stored damage");
  w.shotFreq = r.Number("shotFreq");
  r.Positive("shotFreq", w.shotFreq);
  w.weaponPrice = r.Integer("weaponPrice");
  r.NotNegative("weaponPrice", w.weaponPrice);
  w.roundToUnlockLevel = r.Integer("roundToUnlockLevel");
  r.NotNegative("roundToUnlockLevel", w.roundToUnlockLevel);
  // 2147483647 is refused because adding 1 would overflow a 32-bit integer; 2147483646 is the
  // highest round accepted.
  r.Within("roundToUnlockLevel", w.roundToUnlockLevel, 0,
           std::numeric_limits<std::int32_t>::max() - 1, "the shop shows it plus 1");
  return w;
}

Opponent ReadOpponent(RecordReader& r) {
  Opponent o;
  o.opponentPrefab = r.Template("opponentPrefab");
  o.name = r.Text("name");
  o.life = r.Number("life");
  o.speed = r.Number("speed");
  return o;
}

Theme ReadTheme(RecordReader& r) {
  Theme t;
  t.themeBg = r.Sprite("themeBg");
  t.terrainPrefab = r.Template("terrainPrefab");
  t.fogColor = r.Color("fogColor");
  return t;
}

Mask ReadMask(RecordReader& r) {
  Mask m;
  m.maskSprite = r.Sprite("maskSprite");
  m.unlockRound = r.Integer("unlockRound");
  r.NotNegative("unlockRound", m.unlockRound);
  return m;
}

// Reads the text of "<dir>/<file>" (none: the file could not be read): an object holding the
// non-empty list `list` of records. Returns the fault, if any; the records go to `out`.
template <class Record>
std::optional<std::string> ReadList(const std::string& dir, const CatalogueTexts& texts,
                                    const std::string& file, const std::string& list,
                                    const CatalogueNames& names, Record (*read)(RecordReader&),
                                    std::vector<Record>& out) {
  const std::string path = (std::filesystem::path(dir) / file).string();
  const auto text = texts.find(file);
  if (text == texts.end())
    return path + ": the file cannot be read, so there is no list \"" + list + "\"";
  // With exceptions off, bad syntax gives a discarded value instead of a throw, so it has to be
  // tested before any other use.
  json doc = json::parse(text->second, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return path + ": not valid JSON";
  if (!doc.is_object())
    return path + ": expected an object holding the list \"" + list + "\", got " + KindOf(doc);
  auto it = doc.find(list);
  if (it == doc.end()) return path + ": " + list + ": missing list";
  if (!it->is_array()) return path + ": " + list + ": expected a list, got " + KindOf(*it);
  // An empty list is a fault too, so a successful load has at least one record of each kind.
  if (it->empty()) return path + ": " + list + ": the list is empty";
  out.clear();
  for (std::size_t i = 0; i < it->size(); ++i) {
    const std::string where = path + ": " + list + "[" + std::to_string(i) + "]";
    const json& record = (*it)[i];
    if (!record.is_object()) return where + ": expected an object, got " + KindOf(record);
    RecordReader reader(where, record, names);
    Record r = read(reader);
    // Checked once per record, after all its fields were read; the partly filled record is never
    // added. Records before it stay in `out`, but ParseCatalogues then returns the message and
    // drops them.
    if (reader.fault()) return reader.fault();
    out.push_back(std::move(r));
  }
  return std::nullopt;
}

}  // namespace

// Files are read in a fixed order, so with faults in both weapons.json and masks.json only the
// weapons one is reported.
std::variant<Catalogues, std::string> ParseCatalogues(const std::string& dir,
                                                      const CatalogueTexts& texts,
                                                      const CatalogueNames& names) {
  Catalogues c;
  if (auto fault =
          ReadList(dir, texts, "weapons.json", "weapons", names, &ReadWeapon, c.weapons.weapons))
    return *fault;
  if (auto fault = ReadList(dir, texts, "opponents.json", "opponents", names, &ReadOpponent,
                            c.opponents.opponents))
    return *fault;
  if (auto fault =
          ReadList(dir, texts, "themes.json", "themes", names, &ReadTheme, c.themes.themes))
    return *fault;
  if (auto fault = ReadList(dir, texts, "masks.json", "masks", names, &ReadMask, c.masks.masks))
    return *fault;
  return c;
}

std::variant<Catalogues, std::string> LoadCatalogues(const std::string& dir,
                                                     const CatalogueNames& names) {
  CatalogueTexts texts;
  for (const char* file : kCatalogueFiles) {
    std::ifstream in(std::filesystem::path(dir) / file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reading through stream buffer iterators leaves the stream's state alone, so this tells
    // whether the file opened. One that did not is left out of the map, and ReadList reports it as
    // unreadable; an empty file is kept and fails as invalid JSON.
    if (in) texts[file] = std::move(text);
  }
  return ParseCatalogues(dir, texts, names);
}

}  // namespace horde
