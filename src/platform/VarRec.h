// One element of an open array of typed values ("array of const"): the element's type code and its
// value. Callers write a braced list ({42, true, "text", object}); the natural C++ types pick
// their codes, and the types C++ has no literal for are made by the named factories.
#pragma once

#include "platform/Classes.h"
#include "platform/Variants.h"

#include <cstdint>
#include <string>

namespace platform {

enum TVarRecType : std::uint8_t {
    vtInteger = 0,
    vtBoolean = 1,
    vtChar = 2,
    vtExtended = 3,
    vtString = 4,  // short string
    vtPointer = 5,
    vtPChar = 6,
    vtObject = 7,
    vtClass = 8,
    vtWideChar = 9,
    vtPWideChar = 10,
    vtAnsiString = 11,
    vtCurrency = 12,
    vtVariant = 13,
    vtInterface = 14,
    vtWideString = 15,
    vtInt64 = 16,
};

class TVarRec {
public:
    TVarRec(int v) : m_type(vtInteger), m_int(v) {}
    TVarRec(bool v) : m_type(vtBoolean), m_int(v) {}
    TVarRec(char v) : m_type(vtChar), m_text(1, v) {}
    TVarRec(double v) : m_type(vtExtended), m_float(v) {}
    TVarRec(long double v) : m_type(vtExtended), m_float(v) {}
    TVarRec(const char* v) : m_type(vtPChar), m_text(v ? v : "") {}
    TVarRec(std::string v) : m_type(vtAnsiString), m_text(std::move(v)) {}
    TVarRec(const void* v) : m_type(vtPointer), m_pointer(v) {}
    TVarRec(TObject* v) : m_type(vtObject), m_object(v) {}
    TVarRec(const TObject::TClass* v) : m_type(vtClass), m_class(v) {}
    TVarRec(char16_t v) : m_type(vtWideChar), m_int(v) {}
    TVarRec(const char16_t* v) : m_type(vtPWideChar), m_wideText(v ? v : u"") {}
    TVarRec(Currency v) : m_type(vtCurrency), m_currency(v) {}
    TVarRec(Variant v) : m_type(vtVariant), m_variant(std::move(v)) {}
    TVarRec(long v) : m_type(vtInt64), m_int(v) {}
    TVarRec(long long v) : m_type(vtInt64), m_int(v) {}

    static TVarRec ShortString(std::string v) { return TVarRec(vtString, std::move(v)); }
    static TVarRec WideString(std::u16string v)
    {
        TVarRec r(vtWideString, std::string());
        r.m_wideText = std::move(v);
        return r;
    }
    static TVarRec Interface(const void* v)
    {
        TVarRec r(v);
        r.m_type = vtInterface;
        return r;
    }

    TVarRecType VType() const { return m_type; }
    std::int64_t AsInteger() const { return m_int; }  // integer, boolean, wide char, 64-bit integer
    long double AsExtended() const { return m_float; }
    const std::string& AsText() const { return m_text; }  // char, short string, char pointer, long string
    const std::u16string& AsWideText() const { return m_wideText; }  // wide char pointer, wide string
    const void* AsPointer() const { return m_pointer; }  // pointer, interface
    TObject* AsObject() const { return m_object; }
    const TObject::TClass* AsClass() const { return m_class; }
    Currency AsCurrency() const { return m_currency; }
    const Variant& AsVariant() const { return m_variant; }

private:
    TVarRec(TVarRecType type, std::string text) : m_type(type), m_text(std::move(text)) {}

    TVarRecType m_type;
    std::int64_t m_int = 0;
    long double m_float = 0;
    std::string m_text;
    std::u16string m_wideText;
    const void* m_pointer = nullptr;
    TObject* m_object = nullptr;
    const TObject::TClass* m_class = nullptr;
    Currency m_currency{};
    Variant m_variant;
};

}  // namespace platform
