/*
 * Keeps a plug-in's scripting parameters as a short list of keyed entries and moves them between
 * three forms: host handles, the read and write callbacks a plug-in calls, and NAME=VALUE text.
 * DescriptorStoreInstall has to run first, because the handle services it stores in g_store are
 * what ParseHandle and MakeHandle work through. Opening a descriptor for reading copies its
 * entries into a slot, GetKey steps through them, and the get procs read the entry it last stepped
 * to. Writing gathers entries in another slot and turns them into a handle on close. The slots and
 * services are plain static state without locking.
 */
#include "host/descriptor_store.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/settings_list.h"
#include "resources/script_keys.h"

// ---------------------------------------------------------------------------
// Content

bool DescriptorContentPut(DescriptorContent* content, const DescriptorEntry& entry) {
  // A key that is already there is replaced in its old place, so keys stay unique and keep their
  // order. This search comes before the limit check, so a full content still takes a new value for
  // a key it holds.
  for (int32_t i = 0; i < content->count; ++i) {
    if (content->entries[i].key == entry.key) {
      content->entries[i] = entry;
      return true;
    }
  }
  if (content->count >= kDescriptorMaxEntries) return false;
  content->entries[content->count++] = entry;
  return true;
}

// The result points into content itself, so a later put of the same key changes what it points to.
// Null means the key is absent.
const DescriptorEntry* DescriptorContentFind(const DescriptorContent* content, DescriptorKeyID key) {
  for (int32_t i = 0; i < content->count; ++i)
    if (content->entries[i].key == key) return &content->entries[i];
  return nullptr;
}

// Integers and booleans share intValue and differ only in type, which is why the caller passes the
// type. Fields that are not set here stay zero.
static DescriptorEntry IntegerEntry(DescriptorKeyID key, DescriptorTypeID type, int32_t value) {
  DescriptorEntry e = {};
  e.key = key;
  e.type = type;
  e.intValue = value;
  return e;
}

static DescriptorEntry FloatEntry(DescriptorKeyID key, double value) {
  DescriptorEntry e = {};
  e.key = key;
  e.type = kDescTypeFloat;
  e.floatValue = value;
  return e;
}

// The code goes into intValue and the enumeration it belongs to into enumType. DescribeDescriptor
// needs both to find the value's name.
static DescriptorEntry EnumEntry(DescriptorKeyID key, DescriptorTypeID type, DescriptorEnumID code) {
  DescriptorEntry e = {};
  e.key = key;
  e.type = kDescTypeEnumerated;
  e.enumType = type;
  e.intValue = code;
  return e;
}

// ---------------------------------------------------------------------------
// Descriptor handles: a magic word, the entry count, the entries.

static constexpr uint32_t kStoreMagic = 0x4F4D4453;  // "OMDS"

namespace {
struct StoreState {
  DescriptorHandleServices handles;
  bool installed;
};

// The slot's address is the token handed to the plug-in. The content is a copy made on opening, so
// later changes to the handle do not reach an open reader.
struct ReaderSlot {
  bool used;
  DescriptorContent content;
  int32_t next;     // the entry getKey answers next
  int32_t current;  // the entry the get procs read, -1 none
};

struct WriterSlot {
  bool used;
  DescriptorContent content;
};
}  // namespace

static StoreState g_store = {};
// A read descriptor may be open twice at once (a probe and the read itself).
static ReaderSlot g_readers[4];
// Two writers can be open at the same time; OpenWrite answers a third with null until one is
// closed.
static WriterSlot g_writers[2];

// Checks a handle's bytes completely before copying, so content is changed only when the result is
// true. Before DescriptorStoreInstall has supplied a bytes service, it fails for each handle.
static bool ParseHandle(HostHandle handle, DescriptorContent* content) {
  if (!handle || !g_store.handles.bytes) return false;
  int32_t size = 0;
  const char* bytes = g_store.handles.bytes(g_store.handles.context, handle, &size);
  // The magic word and the count take 4 bytes each, so anything shorter than 8 has no full header
  // to read.
  if (!bytes || size < 8) return false;
  uint32_t magic;
  int32_t count;
  // Copying with memcpy avoids relying on the alignment of the handle's bytes. MakeHandle writes
  // the fields the same way, in the machine's own byte order.
  std::memcpy(&magic, bytes, 4);
  std::memcpy(&count, bytes + 4, 4);
  // The count has to be bounded before it is used below, both as a factor in the size and as the
  // length of the copy into the fixed entries array.
  if (magic != kStoreMagic || count < 0 || count > kDescriptorMaxEntries) return false;
  // The size must match exactly: a count of 2 needs 8 bytes plus two entries, and one byte more or
  // less is refused. A change to the layout of DescriptorEntry therefore makes handles stored
  // earlier unreadable if its size changes, and misread if it does not.
  if ((size_t)size != 8 + (size_t)count * sizeof(DescriptorEntry)) return false;
  std::memcpy(content->entries, bytes + 8, (size_t)count * sizeof(DescriptorEntry));
  content->count = count;
  return true;
}

// Writes the layout ParseHandle expects. A content with no entries still gives a valid handle of 8
// bytes, holding only the header.
static HostHandle MakeHandle(const DescriptorContent* content) {
  if (!g_store.handles.create || !g_store.handles.bytes) return nullptr;
  int32_t size = 8 + content->count * (int32_t)sizeof(DescriptorEntry);
  HostHandle handle = g_store.handles.create(g_store.handles.context, size);
  if (!handle) return nullptr;
  int32_t got = 0;
  char* bytes = g_store.handles.bytes(g_store.handles.context, handle, &got);
  if (!bytes || got != size) return nullptr;
  std::memcpy(bytes, &kStoreMagic, 4);
  std::memcpy(bytes + 4, &content->count, 4);
  std::memcpy(bytes + 8, content->entries, (size_t)content->count * sizeof(DescriptorEntry));
  return handle;
}

// An empty content is passed on as a null descriptor and counts as success. Callers must look at
// the returned bool, because a null descriptor alone does not tell empty from failed.
bool DescriptorStoreSetContent(DescriptorParameters* params, const DescriptorContent* content) {
  params->descriptor = nullptr;
  if (content->count == 0) return true;
  params->descriptor = MakeHandle(content);
  return params->descriptor != nullptr;
}

bool DescriptorStoreGetContent(const DescriptorParameters* params, DescriptorContent* content) {
  // Clearing the count first leaves the caller with an empty content when the descriptor is null
  // or cannot be parsed.
  content->count = 0;
  return ParseHandle(params->descriptor, content);
}

// ---------------------------------------------------------------------------
// The read procs

static ReaderSlot* Reader(PIReadDescriptor token) {
  // The token is only compared with the slots' addresses and not followed, so a null or unknown
  // one gives null. The used test also turns away a token whose slot has been closed and not
  // opened again.
  for (ReaderSlot& slot : g_readers)
    if ((PIReadDescriptor)&slot == token && slot.used) return &slot;
  return nullptr;
}

static const DescriptorEntry* Current(PIReadDescriptor token) {
  ReaderSlot* r = Reader(token);
  // Before the first GetKey no entry is current, and the get procs then answer kDescNoValue.
  if (!r || r->current < 0) return nullptr;
  return &r->content.entries[r->current];
}

// The key array is ignored: GetKey lists the entries in stored order, whichever keys the plug-in
// asked for.
static PIReadDescriptor OpenRead(PIDescriptorHandle descriptor, DescriptorKeyIDArray) {
  for (ReaderSlot& slot : g_readers) {
    if (slot.used) continue;
    // The entries are parsed straight into the free slot, which is marked used only afterwards, so
    // a failed open takes up no slot. A descriptor without entries is answered with null as well.
    if (!ParseHandle(descriptor, &slot.content) || slot.content.count == 0) return nullptr;
    slot.used = true;
    slot.next = 0;
    slot.current = -1;
    return (PIReadDescriptor)&slot;
  }
  return nullptr;
}

static int16_t CloseRead(PIReadDescriptor token) {
  ReaderSlot* r = Reader(token);
  if (!r) return kDescNoValue;
  r->used = false;
  return kDescNoError;
}

// Returns 1 for each entry and 0 once they are used up. At the end current does not move, so the
// get procs go on reading the last entry. Key, type and flags may each be null if the caller has
// no use for them.
static uint8_t GetKey(PIReadDescriptor token, DescriptorKeyID* key, DescriptorTypeID* type, int32_t* flags) {
  ReaderSlot* r = Reader(token);
  if (!r || r->next >= r->content.count) return 0;
  r->current = r->next++;
  const DescriptorEntry& e = r->content.entries[r->current];
  if (key) *key = e.key;
  if (type) *type = e.type;
  if (flags) *flags = 0;
  return 1;
}

// Integers and booleans are read as each other; floats as integers only
// through the float procs.
static int16_t GetInteger(PIReadDescriptor token, int32_t* value) {
  const DescriptorEntry* e = Current(token);
  if (!e) return kDescNoValue;
  if (e->type != kDescTypeInteger && e->type != kDescTypeBoolean) return kDescWrongType;
  *value = e->intValue;
  return kDescNoError;
}

static int16_t GetFloat(PIReadDescriptor token, double* value) {
  const DescriptorEntry* e = Current(token);
  if (!e) return kDescNoValue;
  // An integer entry is accepted too and widened, so a stored 7 reads as 7.0. Booleans and
  // enumerated values are refused.
  if (e->type == kDescTypeFloat || e->type == kDescTypeUnitFloat) *value = e->floatValue;
  else if (e->type == kDescTypeInteger) *value = e->intValue;
  else return kDescWrongType;
  return kDescNoError;
}

static int16_t GetUnitFloat(PIReadDescriptor token, DescriptorUnitID* unit, double* value) {
  // No unit is stored with a value, as PutUnitFloat drops it, so this same unit is reported for
  // each entry. It is set even when GetFloat then fails.
  if (unit) *unit = MakeFourCharCode('#', 'N', 'n', 'e');
  return GetFloat(token, value);
}

static int16_t GetBoolean(PIReadDescriptor token, uint8_t* value) {
  const DescriptorEntry* e = Current(token);
  if (!e) return kDescNoValue;
  // An integer is accepted as a boolean, and any value but zero becomes 1: a stored 5 reads as 1.
  if (e->type != kDescTypeBoolean && e->type != kDescTypeInteger) return kDescWrongType;
  *value = e->intValue != 0 ? 1 : 0;
  return kDescNoError;
}

static int16_t GetEnumerated(PIReadDescriptor token, DescriptorEnumID* value) {
  const DescriptorEntry* e = Current(token);
  if (!e) return kDescNoValue;
  if (e->type != kDescTypeEnumerated) return kDescWrongType;
  *value = e->intValue;
  return kDescNoError;
}

// A value outside the range is moved to the nearer limit without an error: with limits 0 and 100,
// a stored 130 reads as 100. Reading into a local first leaves the caller's value alone when
// GetInteger fails.
static int16_t GetPinnedInteger(PIReadDescriptor token, int32_t min, int32_t max, int32_t* value) {
  int32_t v = 0;
  int16_t status = GetInteger(token, &v);
  if (status != kDescNoError) return status;
  *value = v < min ? min : v > max ? max : v;
  return kDescNoError;
}

// Pins like GetPinnedInteger, but the limits come by pointer and are read once a value is found,
// so neither may be null.
static int16_t GetPinnedFloat(PIReadDescriptor token, const double* min, const double* max, double* value) {
  double v = 0.0;
  int16_t status = GetFloat(token, &v);
  if (status != kDescNoError) return status;
  *value = v < *min ? *min : v > *max ? *max : v;
  return kDescNoError;
}

static int16_t GetPinnedUnitFloat(PIReadDescriptor token, const double* min, const double* max,
                                  DescriptorUnitID* unit, double* value) {
  if (unit) *unit = MakeFourCharCode('#', 'N', 'n', 'e');
  return GetPinnedFloat(token, min, max, value);
}

// Value kinds this store does not hold.
static int16_t GetText(PIReadDescriptor, HostHandle*) { return kDescUnsupported; }
static int16_t GetAlias(PIReadDescriptor, HostHandle*) { return kDescUnsupported; }
static int16_t GetClass(PIReadDescriptor, DescriptorClassID*) { return kDescUnsupported; }
static int16_t GetSimpleReference(PIReadDescriptor, PIDescriptorSimpleReference*) { return kDescUnsupported; }
static int16_t GetObject(PIReadDescriptor, DescriptorClassID*, PIDescriptorHandle*) { return kDescUnsupported; }
static int16_t GetCount(PIReadDescriptor, uint32_t*) { return kDescUnsupported; }
static int16_t GetString(PIReadDescriptor, uint8_t*) { return kDescUnsupported; }

// ---------------------------------------------------------------------------
// The write procs

static WriterSlot* Writer(PIWriteDescriptor token) {
  for (WriterSlot& slot : g_writers)
    if ((PIWriteDescriptor)&slot == token && slot.used) return &slot;
  return nullptr;
}

// Resetting the count is enough to empty a reused slot, since entries beyond the count are not
// read.
static PIWriteDescriptor OpenWrite() {
  for (WriterSlot& slot : g_writers) {
    if (slot.used) continue;
    slot.used = true;
    slot.content.count = 0;
    return (PIWriteDescriptor)&slot;
  }
  return nullptr;
}

static int16_t CloseWrite(PIWriteDescriptor token, PIDescriptorHandle* descriptor) {
  WriterSlot* w = Writer(token);
  if (!w) return kDescNoValue;
  // The slot is given back before the handle is made, so a failed MakeHandle does not keep it
  // occupied. The content stays intact for the next line, as nothing clears it until the slot is
  // opened again.
  w->used = false;
  HostHandle handle = MakeHandle(&w->content);
  if (descriptor) *descriptor = handle;
  // A handle that cannot be created is reported with the same code as a full content.
  return handle ? kDescNoError : kDescFull;
}

// The put procs that store a value all end here. kDescNoValue means the token names no open
// writer; kDescFull means a new key found no room.
static int16_t Put(PIWriteDescriptor token, const DescriptorEntry& entry) {
  WriterSlot* w = Writer(token);
  if (!w) return kDescNoValue;
  return DescriptorContentPut(&w->content, entry) ? kDescNoError : kDescFull;
}

static int16_t PutInteger(PIWriteDescriptor token, DescriptorKeyID key, int32_t value) {
  return Put(token, IntegerEntry(key, kDescTypeInteger, value));
}
static int16_t PutFloat(PIWriteDescriptor token, DescriptorKeyID key, const double* value) {
  // A null pointer is stored as 0.0 instead of being refused.
  return Put(token, FloatEntry(key, value ? *value : 0.0));
}
// The unit is dropped and the entry becomes a plain float, which GetUnitFloat can still read.
static int16_t PutUnitFloat(PIWriteDescriptor token, DescriptorKeyID key, DescriptorUnitID, const double* value) {
  return PutFloat(token, key, value);
}
static int16_t PutBoolean(PIWriteDescriptor token, DescriptorKeyID key, uint8_t value) {
  // Any value but zero is stored as 1, so DescribeDescriptor and the readers see just two states.
  return Put(token, IntegerEntry(key, kDescTypeBoolean, value ? 1 : 0));
}
static int16_t PutEnumerated(PIWriteDescriptor token, DescriptorKeyID key, DescriptorTypeID type,
                             DescriptorEnumID value) {
  return Put(token, EnumEntry(key, type, value));
}
static int16_t PutText(PIWriteDescriptor, DescriptorKeyID, HostHandle) { return kDescUnsupported; }
static int16_t PutAlias(PIWriteDescriptor, DescriptorKeyID, HostHandle) { return kDescUnsupported; }
static int16_t PutClass(PIWriteDescriptor, DescriptorKeyID, DescriptorTypeID) { return kDescUnsupported; }
static int16_t PutSimpleReference(PIWriteDescriptor, DescriptorKeyID, const PIDescriptorSimpleReference*) {
  return kDescUnsupported;
}
static int16_t PutObject(PIWriteDescriptor, DescriptorKeyID, DescriptorClassID, PIDescriptorHandle) {
  return kDescUnsupported;
}
static int16_t PutCount(PIWriteDescriptor, DescriptorKeyID, uint32_t) { return kDescUnsupported; }
static int16_t PutString(PIWriteDescriptor, DescriptorKeyID, const uint8_t*) { return kDescUnsupported; }
static int16_t PutScopedClass(PIWriteDescriptor, DescriptorKeyID, DescriptorTypeID) { return kDescUnsupported; }
static int16_t PutScopedObject(PIWriteDescriptor, DescriptorKeyID, DescriptorClassID, PIDescriptorHandle*) {
  return kDescUnsupported;
}

// The table is filled by position, so its order must follow the fields of ReadDescriptorProcs.
// GetText and GetAlias have the same signature, and swapping such a pair would compile without
// complaint. The same goes for the write table below.
static ReadDescriptorProcs g_readProcs = {
    kReadDescriptorProcsVersion, kReadDescriptorProcsCount, OpenRead, CloseRead, GetKey, GetInteger, GetFloat,
    GetUnitFloat, GetBoolean, GetText, GetAlias, GetEnumerated, GetClass, GetSimpleReference, GetObject,
    GetCount, GetString, GetPinnedInteger, GetPinnedFloat, GetPinnedUnitFloat};

static WriteDescriptorProcs g_writeProcs = {
    kWriteDescriptorProcsVersion, kWriteDescriptorProcsCount, OpenWrite, CloseWrite, PutInteger, PutFloat,
    PutUnitFloat, PutBoolean, PutText, PutAlias, PutEnumerated, PutClass, PutSimpleReference, PutObject,
    PutCount, PutString, PutScopedClass, PutScopedObject};

// Must come before DescriptorStoreSetContent: it supplies the services needed to make a handle,
// and it also clears params->descriptor, so a descriptor set earlier would be lost. The services
// are copied, but their context pointer has to stay valid. Freeing the slots ends readers and
// writers left open by an earlier call.
void DescriptorStoreInstall(DescriptorParameters* params, const DescriptorHandleServices* handles, int16_t playInfo) {
  g_store.handles = *handles;
  g_store.installed = true;
  for (ReaderSlot& slot : g_readers) slot.used = false;
  for (WriterSlot& slot : g_writers) slot.used = false;
  params->descriptorParametersVersion = kDescriptorParametersVersion;
  params->playInfo = playInfo;
  params->recordInfo = 0;
  params->descriptor = nullptr;
  params->readDescriptorProcs = &g_readProcs;
  params->writeDescriptorProcs = &g_writeProcs;
}

// ---------------------------------------------------------------------------
// Settings and assignments

static char Fold(char c) {
  // An underscore counts as a space, so a name can be typed without quotes: "Frame_Rate" equals
  // "frame rate". Only the letters A to Z are folded, whatever the locale.
  if (c == '_') return ' ';
  return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

static bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Fold(*a) != Fold(*b)) return false;
  // At least one string has reached its end here, so the two are equal only if both have; a mere
  // prefix does not match.
  return *a == *b;
}

static const ScriptKeyInfo* KeyByName(const char* name) {
  // Keys without a name are passed over in the search, or an empty name, as in "=5", would match
  // the first of them.
  const ScriptKeyInfo* table = ScriptKeyTable();
  for (int32_t i = 0; i < kScriptKeyCount; ++i)
    if (table[i].name[0] && SameName(table[i].name, name)) return &table[i];
  return nullptr;
}

// The terminology's name of an enumerated code, "" when it has none.
static const char* EnumName(ScriptCode type, ScriptCode code) {
  const TerminologyEnum list = TerminologyEnumeration(type);
  for (int32_t i = 0; i < list.count; ++i)
    if (list.items[i].code == code) return list.items[i].name;
  return "";
}

static bool ParseInt(const char* text, int32_t* value) {
  // strtoll would turn an empty text into 0 with nothing left over, so it has to be refused
  // beforehand.
  if (!text[0]) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  // All of the text must be used up, so "12x" fails at the x. "3000000000" fits a long long but
  // not 32 bits and is refused by the range test.
  if (errno != 0 || *end != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *value = (int32_t)v;
  return true;
}

// Words are compared with SameName, so "TRUE" and "Off" work. Other numbers, such as "2", are
// refused and not taken as true.
static bool ParseBool(const char* text, int32_t* value) {
  static const char* const kTrue[] = {"1", "true", "on", "yes"};
  static const char* const kFalse[] = {"0", "false", "off", "no"};
  for (const char* t : kTrue)
    if (SameName(t, text)) return *value = 1, true;
  for (const char* f : kFalse)
    if (SameName(f, text)) return *value = 0, true;
  return false;
}

// The code for an enumerated value given as its name in the terminology, a
// code or an id.
static bool ParseEnum(ScriptCode type, const char* text, ScriptCode* code) {
  int32_t id = 0;
  // Four characters are tried as a code first, so a code wins over a name or id spelled the same.
  // If no such code exists, the text goes on to the names and then to the ids.
  if (std::strlen(text) == 4) {
    ScriptCode asCode = MakeScriptCode({text[0], text[1], text[2], text[3], 0});
    if (EnumCodeToValue(type, asCode, id)) return *code = asCode, true;
  }
  const TerminologyEnum list = TerminologyEnumeration(type);
  for (int32_t i = 0; i < list.count; ++i) {
    if (SameName(list.items[i].name, text)) {
      *code = list.items[i].code;
      return true;
    }
  }
  if (ParseInt(text, &id)) {
    // The id counts only if a real code comes back; kScriptCodeNone makes the whole parse fail.
    EnumValueToCode(id, type, *code);
    return *code != kScriptCodeNone;
  }
  return false;
}

// The whole-degree copy and the exact value of each angle travel together.
static const struct { ScriptCode whole, exact; } kAngleTwins[] = {
    {MakeScriptCode("0008"), MakeScriptCode("0034")}, {MakeScriptCode("0012"), MakeScriptCode("0035")},
    {MakeScriptCode("0009"), MakeScriptCode("0036")}, {MakeScriptCode("0014"), MakeScriptCode("0037")},
    {MakeScriptCode("0013"), MakeScriptCode("0038")}, {MakeScriptCode("0027"), MakeScriptCode("0039")},
};

// A range limit as the user types it ("-90", "180").
static std::string RangeText(float limit) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", (double)limit);
  return text;
}

bool DescriptorContentApplyAssignment(DescriptorContent* content, const char* assignment, std::string* error) {
  const char* eq = std::strchr(assignment, '=');
  if (!eq) {
    *error = std::string("\"") + assignment + "\" is not NAME=VALUE";
    return false;
  }
  // The split is at the first equals sign, so any later one belongs to the value. Spaces around
  // the sign are not trimmed and become part of the name or value.
  std::string name(assignment, eq);
  const char* value = eq + 1;
  const ScriptKeyInfo* info = KeyByName(name.c_str());
  // A key may also be named by its four characters ("hqpr", "0034").
  if (!info && name.size() == 4) info = FindScriptKey(MakeScriptCode({name[0], name[1], name[2], name[3], 0}));
  if (!info) {
    *error = "unknown parameter \"" + name + "\"" + DidYouMean(name, SettingNames()) +
             "; orbimap --list names every setting";
    return false;
  }
  // A key given by its code is taken as the plug-in writes it (a printed
  // descriptor given back): keys it only writes are allowed, and angles
  // have no twin.
  const bool byName = KeyByName(name.c_str()) == info;
  // A name goes by the kind the plug-in reads. A four-character code goes by the kind it writes,
  // if there is one, and so may name a key that is written but not read.
  ScriptValueKind kind = info->read;
  if (!byName && info->written != kScriptNone) kind = info->written;
  if (kind == kScriptNone) {
    *error = "\"" + name + "\" is never read from a descriptor by the plug-in";
    return false;
  }
  DescriptorKeyID key = (DescriptorKeyID)info->key;
  int32_t i = 0;
  bool ok = true;
  switch (kind) {
    case kScriptInteger: {
      // A key named by its name keeps its range, when it has more than one
      // value (the version's one value is only what the plug-in writes).
      const bool ranged = byName && info->minimum < info->maximum;
      // The steps run in order and stop at the first failure, so a value that does not parse or is
      // out of range is not stored. With a range of 0 to 100, "130" is refused for a key given by
      // name but accepted for one given by its code.
      ok = ParseInt(value, &i) && (!ranged || (i >= info->minimum && i <= info->maximum)) &&
           DescriptorContentPut(content, IntegerEntry(key, kDescTypeInteger, i));
      if (!ok && ranged)
        *error = "\"" + name + "\" takes a whole number from " + RangeText(info->minimum) + " to " +
                 RangeText(info->maximum) + ", not \"" + value + "\"";
      else if (!ok)
        *error = "\"" + name + "\" takes a whole number, not \"" + value + "\"";
      break;
    }
    case kScriptColour:
      // Colours have the fixed range 0 to 255 instead of the key's own limits, and it holds for
      // names and codes alike.
      ok = ParseInt(value, &i) && i >= 0 && i <= 255 &&
           DescriptorContentPut(content, IntegerEntry(key, kDescTypeInteger, i));
      if (!ok) *error = "\"" + name + "\" takes a colour value 0 to 255, not \"" + value + "\"";
      break;
    case kScriptBoolean:
      ok = ParseBool(value, &i) && DescriptorContentPut(content, IntegerEntry(key, kDescTypeBoolean, i));
      if (!ok) *error = "\"" + name + "\" takes on or off (1, 0, true, false), not \"" + value + "\"";
      break;
    case kScriptFloat: {
      char* end = nullptr;
      // strtod also accepts "inf" and "nan", and for an empty value it returns 0 with end already
      // at the terminator. That is why the test below looks at value[0] and isfinite as well as
      // the range. Unlike for integers, the range here also binds keys given by code.
      double d = std::strtod(value, &end);
      // The plug-in holds these values in single precision and puts its
      // default in place of one outside the key's range.
      ok = value[0] && *end == 0 && std::isfinite(d) && d >= info->minimum && d <= info->maximum &&
           DescriptorContentPut(content, FloatEntry(key, d));
      if (!ok)
        *error = "\"" + name + "\" takes a number from " + RangeText(info->minimum) + " to " +
                 RangeText(info->maximum) + ", not \"" + value + "\"";
      break;
    }
    case kScriptEnumerated: {
      ScriptCode code = kScriptCodeNone;
      ok = ParseEnum(info->enumType, value, &code) &&
           DescriptorContentPut(content, EnumEntry(key, (DescriptorTypeID)info->enumType, (DescriptorEnumID)code));
      if (!ok)
        *error = "\"" + name + "\" has no value \"" + value + "\"" + DidYouMean(value, MenuValueNames(info->name)) +
                 "; give a value's name, code or id (orbimap --list " + info->name + " shows them)";
      break;
    }
    case kScriptNone:
      break;
  }
  // Up to here a failed assignment has left the content as it was, since storing is the last step
  // of each case.
  if (!ok) return false;
  // A printed descriptor lists both keys of an angle on their own lines, so deriving one from the
  // other here could overwrite a value already given back.
  if (!byName) return true;
  // Keep an angle's whole-degree copy and its exact value in step.
  for (const auto& twin : kAngleTwins) {
    // The key has just been put, so the search finds it. It is looked up by key because the pair
    // may be any in the table.
    const DescriptorEntry* e = DescriptorContentFind(content, key);
    if (info->key == twin.exact) {
      double d = e->floatValue;
      // Converting a double beyond the int32_t range is undefined, so both ends are pinned first.
      // The cast drops the fraction toward zero: 45.7 gives 45 and -45.7 gives -45.
      int32_t whole = d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : (int32_t)d;
      DescriptorContentPut(content, IntegerEntry((DescriptorKeyID)twin.whole, kDescTypeInteger, whole));
    } else if (info->key == twin.whole) {
      // Setting the whole-degree key resets the exact one to the same number, so an earlier 45.7
      // becomes 30.0 after 30 is assigned. Of the two names, the one assigned last decides.
      DescriptorContentPut(content, FloatEntry((DescriptorKeyID)twin.exact, (double)e->intValue));
    }
  }
  return true;
}

// What the keys without a terminology name hold.
static const char* UnnamedKeyLabel(ScriptCode key) {
  // Script codes are built at compile time, so they can serve as case labels. A key that is not
  // listed gets an empty label, which leaves the remark in DescribeDescriptor blank.
  switch (key) {
    case MakeScriptCode("hqpr"): return "hqpr switch";
    case MakeScriptCode("0040"): return "line colour red";
    case MakeScriptCode("0041"): return "line colour green";
    case MakeScriptCode("0042"): return "line colour blue";
    default: return "";
  }
}

std::string DescribeDescriptor(const DescriptorContent* content) {
  std::string out;
  char value[64], line[256];
  for (int32_t i = 0; i < content->count; ++i) {
    const DescriptorEntry& e = content->entries[i];
    char keyText[5];
    ScriptCodeText((ScriptCode)e.key, keyText);
    const ScriptKeyInfo* info = FindScriptKey((ScriptCode)e.key);
    // The terminology's name comes first; the fixed labels serve keys the table leaves unnamed or
    // does not know.
    const char* name = info && info->name[0] ? info->name : UnnamedKeyLabel((ScriptCode)e.key);
    const char* valueName = "";
    if (e.type == kDescTypeFloat) {
      // Nine significant digits are enough to give back any single-precision value exactly; fewer
      // could change it when the line is read in again.
      std::snprintf(value, sizeof value, "%.9g", e.floatValue);
    } else if (e.type == kDescTypeBoolean) {
      std::snprintf(value, sizeof value, "%s", e.intValue ? "true" : "false");
    } else if (e.type == kDescTypeEnumerated) {
      // The value is printed as its four-character code, the form ParseEnum tries first when the
      // line is given back. The readable name goes only into the remark after the # sign.
      ScriptCodeText((ScriptCode)e.intValue, value);
      valueName = EnumName((ScriptCode)e.enumType, (ScriptCode)e.intValue);
    } else {
      std::snprintf(value, sizeof value, "%d", (int)e.intValue);
    }
    // "KEY=VALUE", which --set takes back, then what it means.
    std::snprintf(line, sizeof line, "%s=%-12s # %s%s%s\n", keyText, value, name,
                  valueName[0] ? ": " : "", valueName);
    out += line;
  }
  return out;
}
