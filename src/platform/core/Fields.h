#pragma once
// Field tables: each class declares its serialisable fields once,
//
//     static void DeclareFields(FieldTable<CapturePoint>& f) {
//         f.Add("captureRange", &CapturePoint::captureRange);
//         f.Operation("UpdateOwner", &CapturePoint::UpdateOwner);
//     }
//
// and the content loader, the inspector, error messages and Instantiate (which
// re-points references inside a copied template) all read that one table.
// Plain settings records (Weapon::Configuration) declare fields the same way and
// nest inside a component's table.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class Object;
class Component;

// A read-only view of one node of a content file.
class ContentValue {
public:
    explicit ContentValue(const nlohmann::json& node) : node_(&node) {}
    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsInteger() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;
    bool AsBool() const;
    double AsNumber() const;
    int64_t AsInt() const;
    std::string AsString() const;
    size_t Size() const;
    ContentValue At(size_t index) const;
    bool Has(std::string_view key) const;
    ContentValue Get(std::string_view key) const;  // only after Has(key)
    std::vector<std::string> Keys() const;
    const char* KindName() const;  // "number", "string", ... for error messages
    std::string Dump(size_t maxLength = 60) const;
    const nlohmann::json& Json() const { return *node_; }

private:
    const nlohmann::json* node_;
};

// What a field reader needs besides the value: references to other objects of
// the file being read, template names, and the place to leave an error.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // The object at `path` ("Body/Head"; "" or "." is the root) in the file being read.
    virtual Object* ResolveObject(std::string_view path) = 0;
    // Makes sure the named template exists and loads; false with `error` set otherwise.
    virtual bool ResolveTemplate(std::string_view name) = 0;

    std::string error;  // the first failure, without the file/object/field prefix
};

// Maps the objects and components of a template to their copies during Instantiate.
class RefRemap {
public:
    virtual ~RefRemap() = default;
    virtual Handled* Map(Handled* source) const = 0;  // the copy, or `source` if outside the copy
};

// A reference to an authored template by name ("Soldier", "_Managers").
struct TemplateRef {
    std::string name;
    bool IsSet() const { return !name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// Names for an enum's values in content files (ints are accepted too):
//     template <> struct EnumNames<Seat::Type> { static constexpr std::array names{"Driver", "Gunner"}; };
template <class E>
struct EnumNames;

template <class T>
class FieldTable;

template <class T>
concept HasFieldTable = requires(FieldTable<T>& table) {
    T::DeclareFields(table);
};

template <class T, class = void>
struct FieldTraits;  // specialised below for every supported field type

// Type-erased table shared by all FieldTable<T>.
class FieldTableBase {
public:
    struct Entry {
        std::string name;
        std::function<bool(void* owner, const ContentValue& value, ReadContext& ctx)> read;
        std::function<void(void* owner, const RefRemap& remap)> remap;  // empty when no refs
        std::function<std::string(const void* owner)> describe;
    };
    struct OperationEntry {
        std::string name;
        std::function<void(Component* owner)> call;
    };

    const Entry* FindField(std::string_view name) const;
    const OperationEntry* FindOperation(std::string_view name) const;
    // Sets every field named in `node` (an object); keys in `skip` are ignored.
    // On failure `ctx.error` reads "field NAME: reason".
    bool ReadAll(void* owner, const ContentValue& node, ReadContext& ctx,
                 std::initializer_list<std::string_view> skip = {}) const;
    void RemapAll(void* owner, const RefRemap& remap) const;
    // "name = value" per field, for the inspector and debug views.
    std::vector<std::pair<std::string, std::string>> DescribeAll(const void* owner) const;
    bool HasRefs() const;

    std::vector<Entry> fields;
    std::vector<OperationEntry> operations;
    const FieldTableBase* base = nullptr;  // fields of the parent class
};

template <class T>
class FieldTable : public FieldTableBase {
public:
    template <class M>
    FieldTable& Add(const char* name, M T::*member) {
        Entry e;
        e.name = name;
        e.read = [member](void* owner, const ContentValue& v, ReadContext& ctx) {
            return FieldTraits<M>::Read(v, static_cast<T*>(owner)->*member, ctx);
        };
        if constexpr (FieldTraits<M>::HAS_REFS) {
            e.remap = [member](void* owner, const RefRemap& r) {
                FieldTraits<M>::Remap(static_cast<T*>(owner)->*member, r);
            };
        }
        e.describe = [member](const void* owner) {
            return FieldTraits<M>::Describe(static_cast<const T*>(owner)->*member);
        };
        fields.push_back(std::move(e));
        return *this;
    }

    // An operation callable by name (Invoke, InvokeRepeating, content events).
    template <class Base>
    FieldTable& Operation(const char* name, void (Base::*fn)()) {
        static_assert(std::is_base_of_v<Base, T>);
        operations.push_back({name, [fn](Component* owner) { (static_cast<T*>(owner)->*fn)(); }});
        return *this;
    }

    static const FieldTable& Get() {
        static const FieldTable table = [] {
            FieldTable t;
            T::DeclareFields(t);
            return t;
        }();
        return table;
    }
};

// ---- Field traits ---------------------------------------------------------

namespace fields_detail {
bool ReadBool(const ContentValue& v, bool& out, ReadContext& ctx);
bool ReadInt(const ContentValue& v, int64_t& out, int64_t lo, int64_t hi, ReadContext& ctx);
// Finite numbers of at most `limit` in size (the field type's range).
bool ReadFloat(const ContentValue& v, double& out, double limit, ReadContext& ctx);
bool ReadString(const ContentValue& v, std::string& out, ReadContext& ctx);
bool ReadFloats(const ContentValue& v, float* out, size_t minCount, size_t maxCount, size_t& count,
                ReadContext& ctx);
bool ReadRgba(const ContentValue& v, Rgba& out, ReadContext& ctx);
bool ReadQuat(const ContentValue& v, Quat& out, ReadContext& ctx);
bool ReadEnum(const ContentValue& v, int& out, const char* const* names, size_t count, ReadContext& ctx);
bool ReadTemplate(const ContentValue& v, TemplateRef& out, ReadContext& ctx);
// Resolves an object path; for components, `pick` takes the object and returns the handle.
bool ReadRef(const ContentValue& v, Handled*& out, const std::function<Handled*(Object&)>& pick,
             const char* typeName, ReadContext& ctx);
std::string DescribeFloat(double v);
std::string DescribeHandled(const Handled* h);
}  // namespace fields_detail

template <>
struct FieldTraits<bool> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, bool& out, ReadContext& ctx) {
        return fields_detail::ReadBool(v, out, ctx);
    }
    static std::string Describe(bool v) { return v ? "true" : "false"; }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, I& out, ReadContext& ctx) {
        int64_t value;
        if (!fields_detail::ReadInt(v, value, static_cast<int64_t>(std::numeric_limits<I>::min()),
                                    static_cast<int64_t>(std::numeric_limits<I>::max()), ctx))
            return false;
        out = static_cast<I>(value);
        return true;
    }
    static std::string Describe(I v) { return std::to_string(v); }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, F& out, ReadContext& ctx) {
        double value;
        if (!fields_detail::ReadFloat(v, value, static_cast<double>(std::numeric_limits<F>::max()), ctx))
            return false;
        out = static_cast<F>(value);
        return true;
    }
    static std::string Describe(F v) { return fields_detail::DescribeFloat(v); }
};

template <>
struct FieldTraits<std::string> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, std::string& out, ReadContext& ctx) {
        return fields_detail::ReadString(v, out, ctx);
    }
    static std::string Describe(const std::string& v) { return '"' + v + '"'; }
};

template <int N>
struct VecFieldTraits {
    static constexpr bool HAS_REFS = false;
    template <class V>
    static bool Read(const ContentValue& v, V& out, ReadContext& ctx) {
        float values[N];
        size_t count = 0;
        if (!fields_detail::ReadFloats(v, values, N, N, count, ctx)) return false;
        for (int i = 0; i < N; ++i) out[i] = values[i];
        return true;
    }
    template <class V>
    static std::string Describe(const V& v) {
        std::string s = "(";
        for (int i = 0; i < N; ++i) s += (i ? ", " : "") + fields_detail::DescribeFloat(v[i]);
        return s + ")";
    }
};
template <>
struct FieldTraits<Vec2> : VecFieldTraits<2> {};
template <>
struct FieldTraits<Vec3> : VecFieldTraits<3> {};
template <>
struct FieldTraits<Vec4> : VecFieldTraits<4> {};

template <>
struct FieldTraits<Rgba> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, Rgba& out, ReadContext& ctx) {
        return fields_detail::ReadRgba(v, out, ctx);
    }
    static std::string Describe(const Rgba& c) { return VecFieldTraits<4>::Describe(c.ToVec4()); }
};

template <>
struct FieldTraits<Quat> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, Quat& out, ReadContext& ctx) {
        return fields_detail::ReadQuat(v, out, ctx);
    }
    static std::string Describe(const Quat& q) { return VecFieldTraits<3>::Describe(math::EulerAngles(q)); }
};

template <>
struct FieldTraits<math::Bounds> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, math::Bounds& out, ReadContext& ctx);
    static std::string Describe(const math::Bounds& b) {
        return VecFieldTraits<3>::Describe(b.center) + " size " + VecFieldTraits<3>::Describe(b.size);
    }
};

template <>
struct FieldTraits<TemplateRef> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, TemplateRef& out, ReadContext& ctx) {
        return fields_detail::ReadTemplate(v, out, ctx);
    }
    static std::string Describe(const TemplateRef& t) { return t.IsSet() ? t.name : "none"; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, E& out, ReadContext& ctx) {
        int value = 0;
        bool ok;
        if constexpr (requires { EnumNames<E>::names; }) {
            ok = fields_detail::ReadEnum(v, value, EnumNames<E>::names.data(), EnumNames<E>::names.size(),
                                         ctx);
        } else {
            ok = fields_detail::ReadEnum(v, value, nullptr, 0, ctx);
        }
        if (ok) out = static_cast<E>(value);
        return ok;
    }
    static std::string Describe(E e) {
        if constexpr (requires { EnumNames<E>::names; }) {
            size_t i = static_cast<size_t>(e);
            if (i < EnumNames<E>::names.size()) return EnumNames<E>::names[i];
        }
        return std::to_string(static_cast<int>(e));
    }
};

// References to objects or components of the same file: an object path string,
// or null. A component reference takes the first component of that type on the
// object at the path.
template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr bool HAS_REFS = true;
    static bool Read(const ContentValue& v, Ref<T>& out, ReadContext& ctx);
    static void Remap(Ref<T>& ref, const RefRemap& remap) {
        if (T* target = ref.Get()) ref = Ref<T>(static_cast<T*>(remap.Map(target)));
    }
    static std::string Describe(const Ref<T>& r) { return fields_detail::DescribeHandled(r.Get()); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr bool HAS_REFS = FieldTraits<T>::HAS_REFS;
    static bool Read(const ContentValue& v, std::vector<T>& out, ReadContext& ctx) {
        if (!v.IsArray()) {
            ctx.error = std::string("expected an array, found ") + v.KindName();
            return false;
        }
        std::vector<T> result(v.Size());
        for (size_t i = 0; i < v.Size(); ++i) {
            if (!FieldTraits<T>::Read(v.At(i), result[i], ctx)) {
                ctx.error = "[" + std::to_string(i) + "]: " + ctx.error;
                return false;
            }
        }
        out = std::move(result);
        return true;
    }
    static void Remap(std::vector<T>& values, const RefRemap& remap) {
        if constexpr (FieldTraits<T>::HAS_REFS)
            for (T& value : values) FieldTraits<T>::Remap(value, remap);
    }
    static std::string Describe(const std::vector<T>& values) {
        std::string s = "[";
        for (size_t i = 0; i < values.size(); ++i) s += (i ? ", " : "") + FieldTraits<T>::Describe(values[i]);
        return s + "]";
    }
};

template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static constexpr bool HAS_REFS = FieldTraits<T>::HAS_REFS;
    static bool Read(const ContentValue& v, std::array<T, N>& out, ReadContext& ctx) {
        if (!v.IsArray() || v.Size() != N) {
            ctx.error = "expected an array of " + std::to_string(N) + " values";
            return false;
        }
        for (size_t i = 0; i < N; ++i)
            if (!FieldTraits<T>::Read(v.At(i), out[i], ctx)) {
                ctx.error = "[" + std::to_string(i) + "]: " + ctx.error;
                return false;
            }
        return true;
    }
    static void Remap(std::array<T, N>& values, const RefRemap& remap) {
        if constexpr (FieldTraits<T>::HAS_REFS)
            for (T& value : values) FieldTraits<T>::Remap(value, remap);
    }
    static std::string Describe(const std::array<T, N>& values) {
        std::string s = "[";
        for (size_t i = 0; i < N; ++i) s += (i ? ", " : "") + FieldTraits<T>::Describe(values[i]);
        return s + "]";
    }
};

// Nested settings records with their own DeclareFields.
template <class S>
struct FieldTraits<S, std::enable_if_t<HasFieldTable<S> && !std::is_base_of_v<Component, S>>> {
    static constexpr bool HAS_REFS = true;  // decided per table at run time
    static bool Read(const ContentValue& v, S& out, ReadContext& ctx) {
        if (!v.IsObject()) {
            ctx.error = std::string("expected an object, found ") + v.KindName();
            return false;
        }
        return FieldTable<S>::Get().ReadAll(&out, v, ctx);
    }
    static void Remap(S& value, const RefRemap& remap) { FieldTable<S>::Get().RemapAll(&value, remap); }
    static std::string Describe(const S& value) {
        std::string s = "{";
        bool first = true;
        for (auto& [name, text] : FieldTable<S>::Get().DescribeAll(&value)) {
            s += (first ? "" : ", ") + name + ": " + text;
            first = false;
        }
        return s + "}";
    }
};
