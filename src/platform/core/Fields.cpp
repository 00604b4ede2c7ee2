/*
 * Fills C++ fields from JSON content by name. ContentValue wraps one JSON node, a field table
 * finds the entry for each key in its own class or a base, and the entry's reader checks kind and
 * range before converting. A reader that fails returns false with a message in ctx.error, and
 * ReadAll puts the field's name in front of it. The same tables also remap references in an owner
 * and describe its fields as text.
 */
#include "platform/core/Fields.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Object.h"

using nlohmann::json;

// ---- ContentValue ----------------------------------------------------------

bool ContentValue::IsNull() const {
    return node_->is_null();
}
bool ContentValue::IsBool() const {
    return node_->is_boolean();
}
bool ContentValue::IsNumber() const {
    return node_->is_number();
}
bool ContentValue::IsInteger() const {
    // Past int64's range a whole number is not one that any field can hold.
    if (node_->is_number_unsigned()) return node_->get<uint64_t>() <= uint64_t(INT64_MAX);
    // True for unsigned numbers as well, which is why those are tested first; otherwise a value
    // past INT64_MAX would pass here.
    if (node_->is_number_integer()) return true;
    if (!node_->is_number_float()) return false;
    double d = node_->get<double>();
    // Accepts 3.0 but not 2.5. The limit lies just below 2^53 (about 9.007e15), up to which a
    // double holds every whole number exactly.
    return std::floor(d) == d && std::fabs(d) < 9.0e15;
}
bool ContentValue::IsString() const {
    return node_->is_string();
}
bool ContentValue::IsArray() const {
    return node_->is_array();
}
bool ContentValue::IsObject() const {
    return node_->is_object();
}
// The As... methods expect the matching kind, and the JSON library throws on a mismatch, so the
// readers below test the kind first.
bool ContentValue::AsBool() const {
    return node_->get<bool>();
}
double ContentValue::AsNumber() const {
    return node_->get<double>();
}
// A float is cut towards zero (2.9 would give 2) and a huge one would not fit, so call this only
// after IsInteger().
int64_t ContentValue::AsInt() const {
    return node_->is_number_integer() ? node_->get<int64_t>() : static_cast<int64_t>(node_->get<double>());
}
std::string ContentValue::AsString() const {
    return node_->get<std::string>();
}
// The JSON library gives a lone number or string the size 1; here it is 0, so that it does not
// pass for a container.
size_t ContentValue::Size() const {
    return node_->is_array() || node_->is_object() ? node_->size() : 0;
}
// Does no bounds check: the node must be an array and the index below Size().
ContentValue ContentValue::At(size_t index) const {
    return ContentValue((*node_)[index]);
}
bool ContentValue::Has(std::string_view key) const {
    return node_->is_object() && node_->contains(key);
}
// The key must be present, as there is no value to take at the end iterator. Test with Has() or
// use a key from Keys().
ContentValue ContentValue::Get(std::string_view key) const {
    return ContentValue(node_->find(key).value());
}

std::vector<std::string> ContentValue::Keys() const {
    std::vector<std::string> keys;
    if (node_->is_object())
        for (auto it = node_->begin(); it != node_->end(); ++it) keys.push_back(it.key());
    return keys;
}

const char* ContentValue::KindName() const {
    switch (node_->type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        default:
            return "an unknown value";
    }
}

// The limit is in bytes and does not count the three dots, so the result can be maxLength + 3
// long.
std::string ContentValue::Dump(size_t maxLength) const {
    std::string s = node_->dump();
    if (s.size() > maxLength) s = s.substr(0, maxLength) + "...";
    return s;
}

// ---- FieldTableBase --------------------------------------------------------

const FieldTableBase::Entry* FieldTableBase::FindField(std::string_view name) const {
    for (const Entry& e : fields)
        if (e.name == name) return &e;
    // Own fields are searched first, so a field here hides one of the same name in a base.
    return base ? base->FindField(name) : nullptr;
}

const FieldTableBase::OperationEntry* FieldTableBase::FindOperation(std::string_view name) const {
    for (const OperationEntry& e : operations)
        if (e.name == name) return &e;
    return base ? base->FindOperation(name) : nullptr;
}

// Stops at the first bad field, and the fields read before it keep their new values. A node that
// is not an object has no keys and so succeeds without changing anything.
bool FieldTableBase::ReadAll(void* owner, const ContentValue& node, ReadContext& ctx,
                             std::initializer_list<std::string_view> skip) const {
    for (const std::string& key : node.Keys()) {
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        const Entry* e = FindField(key);
        // An unknown key is an error, so a misspelt field name does not pass unnoticed. Keys that
        // the caller handles itself belong in `skip`.
        if (!e) {
            ctx.error = "field \"" + key + "\": no such field";
            return false;
        }
        if (!e->read(owner, node.Get(key), ctx)) {
            // Gives messages such as: field "speed": expected a number, found a string "fast".
            ctx.error = "field \"" + key + "\": " + ctx.error;
            return false;
        }
    }
    return true;
}

// Only entries that hold references have a remap function. The owner pointer goes on to the base
// tables unchanged.
void FieldTableBase::RemapAll(void* owner, const RefRemap& remap) const {
    for (const Entry& e : fields)
        if (e.remap) e.remap(owner, remap);
    if (base) base->RemapAll(owner, remap);
}

// Base fields come first, so the list runs from the root class down. A name declared in both a
// class and its base appears twice.
std::vector<std::pair<std::string, std::string>> FieldTableBase::DescribeAll(const void* owner) const {
    std::vector<std::pair<std::string, std::string>> out;
    if (base) out = base->DescribeAll(owner);
    for (const Entry& e : fields) out.emplace_back(e.name, e.describe(owner));
    return out;
}

bool FieldTableBase::HasRefs() const {
    for (const Entry& e : fields)
        if (e.remap) return true;
    return base && base->HasRefs();
}

// ---- readers ---------------------------------------------------------------

namespace fields_detail {

// The result is false in every case, so a reader can set the message and leave in one statement.
static bool Fail(ReadContext& ctx, const std::string& expected, const ContentValue& v) {
    ctx.error = "expected " + expected + ", found " + v.KindName() + " " + v.Dump();
    return false;
}

bool ReadBool(const ContentValue& v, bool& out, ReadContext& ctx) {
    if (!v.IsBool()) return Fail(ctx, "true or false", v);
    out = v.AsBool();
    return true;
}

bool ReadInt(const ContentValue& v, int64_t& out, int64_t lo, int64_t hi, ReadContext& ctx) {
    // Catches whole numbers too large for IsInteger(), such as 1e20, so the message says "out of
    // range" and not "expected a whole number". A value like 2.5 goes on to the next test.
    if (v.IsNumber() && !v.IsInteger() && std::floor(v.AsNumber()) == v.AsNumber()) {
        ctx.error = "value " + v.Dump() + " is out of range";
        return false;
    }
    if (!v.IsNumber() || !v.IsInteger()) return Fail(ctx, "a whole number", v);
    int64_t value = v.AsInt();
    // `out` is written only after this check, so a rejected value leaves it as it was.
    if (value < lo || value > hi) {
        ctx.error = "value " + std::to_string(value) + " is out of range";
        return false;
    }
    out = value;
    return true;
}

// `limit` is the largest size the final type can hold: with float's maximum, about 3.4e38, a value
// of 1e39 is refused before it is narrowed. `out` is already written when the range check fails,
// so use it only on success.
bool ReadFloat(const ContentValue& v, double& out, double limit, ReadContext& ctx) {
    if (!v.IsNumber()) return Fail(ctx, "a number", v);
    out = v.AsNumber();
    if (!std::isfinite(out)) return Fail(ctx, "a finite number", v);
    if (std::fabs(out) > limit) {
        ctx.error = "value " + v.Dump() + " is out of range";
        return false;
    }
    return true;
}

bool ReadString(const ContentValue& v, std::string& out, ReadContext& ctx) {
    if (!v.IsString()) return Fail(ctx, "a string", v);
    out = v.AsString();
    return true;
}

// `out` needs room for maxCount values. Elements past `count` are not touched, so a caller can
// preset defaults for the optional ones, as ReadRgba does for alpha. A bad item leaves the earlier
// ones written.
bool ReadFloats(const ContentValue& v, float* out, size_t minCount, size_t maxCount, size_t& count,
                ReadContext& ctx) {
    std::string expected = minCount == maxCount ? "an array of " + std::to_string(minCount) + " numbers"
                                                : "an array of " + std::to_string(minCount) + " to " +
                                                      std::to_string(maxCount) + " numbers";
    if (!v.IsArray() || v.Size() < minCount || v.Size() > maxCount) return Fail(ctx, expected, v);
    count = v.Size();
    for (size_t i = 0; i < count; ++i) {
        ContentValue item = v.At(i);
        // Describes the whole array, not just the item, so the message shows the expected shape.
        if (!item.IsNumber()) return Fail(ctx, expected, v);
        double value = 0;
        if (!ReadFloat(item, value, std::numeric_limits<float>::max(), ctx)) return false;
        out[i] = static_cast<float>(value);
    }
    return true;
}

bool ReadRgba(const ContentValue& v, Rgba& out, ReadContext& ctx) {
    if (v.IsString()) {
        std::string s = v.AsString();
        unsigned r, g, b, a = 255;
        // The length is tested as well because sscanf would stop after six digits and ignore the
        // rest. "#ff8000" gives 1, about 0.5 and 0, with alpha left at 255, which becomes 1.
        if (s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) {
        } else if (s.size() == 9 && s[0] == '#' &&
                   std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4) {
        } else {
            return Fail(ctx, "a colour (\"#rrggbb\" or [r, g, b, a])", v);
        }
        out = Rgba(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        return true;
    }
    // Array components are taken as they are, not divided by 255. Alpha stays 1 when only three
    // are given.
    float c[4] = {1, 1, 1, 1};
    size_t count = 0;
    if (!ReadFloats(v, c, 3, 4, count, ctx)) return false;
    out = Rgba(c[0], c[1], c[2], c[3]);
    return true;
}

bool ReadQuat(const ContentValue& v, Quat& out, ReadContext& ctx) {
    float c[4];
    size_t count = 0;
    if (!ReadFloats(v, c, 3, 4, count, ctx)) {
        // Replaces the message from ReadFloats, which knows only the count, with one that names
        // both accepted forms.
        ctx.error = "expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]";
        return false;
    }
    if (count == 3) {
        out = math::Euler(Vec3(c[0], c[1], c[2]));
    } else {
        // Content gives w last, but the glm constructor takes it first.
        Quat q(c[3], c[0], c[1], c[2]);
        float len = glm::length(q);
        if (len < 1e-6f) return Fail(ctx, "a non-zero quaternion", v);
        // Scaled to unit length, so content need not be exact: [0, 0, 1, 1] becomes about [0, 0,
        // 0.707, 0.707], a quarter turn about z. The test above keeps the division away from a
        // length near zero.
        out = q / len;
    }
    return true;
}

// Takes a choice by its position or by its exact, case-sensitive name. `names` may be null, and
// then only numbers are accepted.
bool ReadEnum(const ContentValue& v, int& out, const char* const* names, size_t count, ReadContext& ctx) {
    if (v.IsNumber() && v.IsInteger()) {
        int64_t value = v.AsInt();
        // With three names the valid numbers are 0 to 2. Without names the value need only fit an
        // int, so that the cast below keeps it.
        if (names ? value < 0 || static_cast<uint64_t>(value) >= count : value < INT_MIN || value > INT_MAX) {
            ctx.error = "value " + std::to_string(value) + " is not one of the choices";
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }
    if (v.IsString() && names) {
        std::string s = v.AsString();
        for (size_t i = 0; i < count; ++i)
            if (s == names[i]) {
                out = static_cast<int>(i);
                return true;
            }
        std::string choices;
        for (size_t i = 0; i < count; ++i) choices += (i ? ", " : "") + std::string(names[i]);
        ctx.error = "\"" + s + "\" is not one of " + choices;
        return false;
    }
    return Fail(ctx, names ? "a name or a whole number" : "a whole number", v);
}

bool ReadTemplate(const ContentValue& v, TemplateRef& out, ReadContext& ctx) {
    if (v.IsNull()) {
        out = TemplateRef{};
        return true;
    }
    if (!v.IsString()) return Fail(ctx, "a template name", v);
    std::string name = v.AsString();
    // An empty name is accepted without a lookup. No message is set here on failure, so
    // ResolveTemplate has to leave one in ctx.error.
    if (!name.empty() && !ctx.ResolveTemplate(name)) return false;
    out = TemplateRef{name};
    return true;
}

// `pick` takes from the object found the part that the field refers to, and returns null when the
// object has none. The path must resolve at the time of reading; a JSON null clears the reference.
bool ReadRef(const ContentValue& v, Handled*& out, const std::function<Handled*(Object&)>& pick,
             const char* typeName, ReadContext& ctx) {
    if (v.IsNull()) {
        out = nullptr;
        return true;
    }
    if (!v.IsString()) return Fail(ctx, "an object path", v);
    std::string path = v.AsString();
    Object* target = ctx.ResolveObject(path);
    if (!target) {
        ctx.error = "no object at \"" + path + "\"";
        return false;
    }
    out = pick(*target);
    if (!out) {
        ctx.error = "object \"" + path + "\" has no " + typeName;
        return false;
    }
    return true;
}

// Six significant digits hide the noise of a float widened to double: 0.1f prints as 0.1, while
// 1234567 prints as 1.23457e+06.
std::string DescribeFloat(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string DescribeHandled(const Handled* h) {
    if (!h) return "none";
    char buf[32];
    std::snprintf(buf, sizeof buf, "#%u", h->HandleIndex());
    return buf;
}

}  // namespace fields_detail

// Both keys are required and other keys are ignored. If "size" is bad, `out.center` has already
// been changed.
bool FieldTraits<math::Bounds>::Read(const ContentValue& v, math::Bounds& out, ReadContext& ctx) {
    if (!v.IsObject() || !v.Has("center") || !v.Has("size"))
        return fields_detail::Fail(ctx, "{\"center\": [x, y, z], \"size\": [x, y, z]}", v);
    return FieldTraits<Vec3>::Read(v.Get("center"), out.center, ctx) &&
           FieldTraits<Vec3>::Read(v.Get("size"), out.size, ctx);
}
