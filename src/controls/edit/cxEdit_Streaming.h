// Stored properties of the editors' settings: one definition per kind of value, so that every
// properties class, button and item stores and reads its settings the same way.
#pragma once

#include "platform/ComponentStreams.h"
#include "platform/Variants.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace platform {
class TBitmap;
}

namespace cx {

void DefineBoolean(platform::TFiler& filer, const QString& name, bool value, bool stored, std::function<void(bool)> set);
void DefineInteger(platform::TFiler& filer, const QString& name, std::int64_t value, bool stored,
                   std::function<void(int)> set);
// Floating values travel as their text, which keeps every digit.
void DefineDouble(platform::TFiler& filer, const QString& name, double value, bool stored,
                  std::function<void(double)> set);
void DefineString(platform::TFiler& filer, const QString& name, const QString& value, bool stored,
                  std::function<void(const QString&)> set);
// An enumeration by the names of its values (a name not among them fails the reading).
void DefineNamedIdent(platform::TFiler& filer, const QString& name, std::span<const char* const> names, int value,
                      bool stored, std::function<void(int)> set);
// A set by the names of its members, bit i for names[i] (a name not among them fails the reading).
void DefineNamedSet(platform::TFiler& filer, const QString& name, std::span<const char* const> names, unsigned value,
                    bool stored, std::function<void(unsigned)> set);
// A character as its UTF-16 code.
void DefineChar(platform::TFiler& filer, const QString& name, QChar value, bool stored, std::function<void(QChar)> set);
void DefineStrings(platform::TFiler& filer, const QString& name, const QStringList& value, bool stored,
                   std::function<void(const QStringList&)> set);
// A value in the variant stream's form after its kind, read back as that kind.
void WriteStoredVariant(platform::TStream& stream, const platform::Variant& value);
platform::Variant ReadStoredVariant(platform::TStream& stream);
// A value of any kind, as WriteStoredVariant writes it.
void DefineVariant(platform::TFiler& filer, const QString& name, const platform::Variant& value, bool stored,
                   std::function<void(const platform::Variant&)> set);
void DefineCollection(platform::TFiler& filer, const QString& name, platform::TCollection& collection, bool stored);
// A picture as its stream image, stored when there is one; an empty one reads as none.
void DefineBitmap(platform::TFiler& filer, const QString& name, const platform::TBitmap* value,
                  std::function<void(const platform::TBitmap*)> set);

// An enumeration as its ordinal; an ordinal past the last value is refused.
template <class E>
void DefineEnum(platform::TFiler& filer, const QString& name, E value, bool stored, E last,
                std::function<void(const E&)> set)
{
    filer.DefineProperty(
        name,
        [set, last](platform::TReader& reader) {
            const int ordinal = reader.ReadInt();
            if (ordinal < 0 || ordinal > int(last))
                throw platform::EReadError("Invalid property value: " + std::to_string(ordinal) + " is out of range");
            set(E(ordinal));
        },
        [value](platform::TWriter& writer) { writer.WriteInteger(int(value)); }, stored);
}
template <class E>
void DefineEnum(platform::TFiler& filer, const QString& name, E value, E defaultValue, E last,
                std::function<void(const E&)> set)
{
    DefineEnum<E>(filer, name, value, value != defaultValue, last, std::move(set));
}

// A default a class declares anew for a setting its ancestor stores (a popup edit's popup is 250
// wide where a drop-down's is 0): a flag, an integer or an enumeration's ordinal. A class answers
// by its own table, then its parent's:
//   if (const auto v = FindRedeclaredDefault(kDefaults, name)) return v;
//   return Parent::RedeclaredDefault(name);
struct TcxRedeclaredDefault {
    const char* Name;
    std::int64_t Value;
};
std::optional<std::int64_t> FindRedeclaredDefault(std::span<const TcxRedeclaredDefault> defaults,
                                                  std::string_view name);

// The settings of one object, each read and written through its getter and setter and stored
// when it differs from its default (the owner's class may declare it anew, RedeclaredDefault):
//   TcxStoredSettings<P>(filer, *this).Add("Rows", &P::Rows, &P::SetRows, 8).Add(...);
template <class P>
class TcxStoredSettings {
public:
    TcxStoredSettings(platform::TFiler& filer, P& owner) : m_filer(filer), m_owner(owner) {}

    template <class G, class S, class T>
    TcxStoredSettings& Add(const char* name, G get, S set, const T& defaultValue)
    {
        using V = std::decay_t<std::invoke_result_t<G, const P&>>;
        static_assert(!std::is_enum_v<V>, "an enumeration is added with its last value (AddEnum)");
        const V value = std::invoke(get, static_cast<const P&>(m_owner));
        Define(QString::fromLatin1(name), value, Differs(value, ClassDefault(name, V(defaultValue))), Setter<V>(set));
        return *this;
    }
    template <class G, class S, class E>
    TcxStoredSettings& AddEnum(const char* name, G get, S set, E defaultValue, E last)
    {
        DefineEnum<E>(m_filer, QString::fromLatin1(name), std::invoke(get, static_cast<const P&>(m_owner)),
                      ClassDefault(name, defaultValue), last, Setter<E>(set));
        return *this;
    }

private:
    template <class V>
    V ClassDefault(const char* name, V defaultValue) const
    {
        if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
            if constexpr (requires(const P& p) { p.RedeclaredDefault(std::string_view()); }) {
                if (const auto v = m_owner.RedeclaredDefault(name)) return static_cast<V>(*v);
            }
        }
        return defaultValue;
    }
    template <class V>
    static bool Differs(const V& a, const V& b)
    {
        if constexpr (std::is_same_v<V, platform::Variant>)
            return a.VarType() != b.VarType() || !(a == b);
        else
            return !(a == b);
    }
    template <class V, class S>
    std::function<void(const V&)> Setter(S set)
    {
        P* owner = &m_owner;
        return [owner, set](const V& v) { std::invoke(set, *owner, v); };
    }
    void Define(const QString& name, bool v, bool stored, std::function<void(const bool&)> set)
    {
        DefineBoolean(m_filer, name, v, stored, [set](bool x) { set(x); });
    }
    void Define(const QString& name, int v, bool stored, std::function<void(const int&)> set)
    {
        DefineInteger(m_filer, name, v, stored, [set](int x) { set(x); });
    }
    void Define(const QString& name, double v, bool stored, std::function<void(const double&)> set)
    {
        DefineDouble(m_filer, name, v, stored, [set](double x) { set(x); });
    }
    void Define(const QString& name, QChar v, bool stored, std::function<void(const QChar&)> set)
    {
        DefineChar(m_filer, name, v, stored, [set](QChar x) { set(x); });
    }
    void Define(const QString& name, const QString& v, bool stored, std::function<void(const QString&)> set)
    {
        DefineString(m_filer, name, v, stored, std::move(set));
    }
    void Define(const QString& name, const QStringList& v, bool stored, std::function<void(const QStringList&)> set)
    {
        DefineStrings(m_filer, name, v, stored, std::move(set));
    }
    void Define(const QString& name, const platform::Variant& v, bool stored,
                std::function<void(const platform::Variant&)> set)
    {
        DefineVariant(m_filer, name, v, stored, std::move(set));
    }

    platform::TFiler& m_filer;
    P& m_owner;
};

}  // namespace cx
