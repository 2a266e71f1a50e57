// Edit styles: the six values of the editors, per state or on the base style, and their fallbacks.
#include "controls/edit/cxEdit_Styles.h"

#include "platform/ComponentStreams.h"

#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

namespace cx {

using platform::TFiler;
using platform::TPersistent;
using platform::TReader;
using platform::TWriter;

namespace {

// The six names follow the style value indexes from svButtonStyle on, as NameOfStyleValue relies
// on.
const char* const kEditStyleValueNames[] = {"ButtonStyle", "ButtonTransparency", "PopupBorderStyle",
                                            "GradientButtons", "Gradient", "GradientDirection"};
// Each name list follows its enumeration's order: DefineIdent writes names[value] and reads back
// the position of the name found.
const char* const kButtonStyleNames[] = {"btsDefault", "bts3D", "btsFlat", "btsSimple",
                                         "btsHotFlat", "btsUltraFlat", "btsOffice11"};
const char* const kButtonTransparencyNames[] = {"ebtNone", "ebtInactive", "ebtAlways", "ebtHideInactive",
                                                "ebtHideUnselected"};
const char* const kPopupBorderStyleNames[] = {"epbsDefault", "epbsSingle", "epbsFrame3D", "epbsFlat"};
const char* const kDirectionNames[] = {"dirNone", "dirLeft", "dirRight", "dirUp", "dirDown"};

// On state styles these are not published: they live on the base style.
constexpr TcxContainerStyleValues kHiddenEditStyleValues = 0xFA78;

// The six edit values occupy the contiguous range svButtonStyle to svGradientDirection; any other
// index belongs to the container style.
bool IsEditStyleValue(int index) { return index >= svButtonStyle && index <= svGradientDirection; }

// An enumeration stored by its identifier.
template <size_t N>
void DefineIdent(TFiler& filer, const char* name, int value, const char* const (&names)[N], bool stored,
                 std::function<void(int)> write)
{
    // The lambdas hold the name array by reference and name as a pointer, so both must outlive the
    // filer's use; the callers pass static arrays and literals.
    filer.DefineProperty(
        QString::fromLatin1(name),
        [&names, name, write](TReader& reader) {
            const QString ident = reader.ReadIdent();
            const auto found = std::find_if(std::begin(names), std::end(names),
                                            [&](const char* known) { return ident == QLatin1String(known); });
            // An identifier not in the list, such as btsRound for ButtonStyle, throws rather than
            // storing a default.
            if (found == std::end(names))
                throw platform::EReadError(std::string("Invalid property value: no ") + name + " " + ident.toStdString());
            write(int(found - std::begin(names)));
        },
        [&names, value](TWriter& writer) { writer.WriteIdent(QString::fromLatin1(names[value])); }, stored);
}

}  // namespace

// ---- edit style -----------------------------------------------------------------------------

TcxCustomEditStyle::TcxCustomEditStyle(TPersistent* owner, bool directAccess, TcxContainerStyle* parentStyle,
                                       int state)
    : TcxContainerStyle(owner, directAccess, parentStyle, state)
{
    // The container style took the default controller before this class's fallback could answer.
    if (IsRootStyle()) WriteStyleController(nullptr);
}

const TcxCustomEditStyle* TcxCustomEditStyle::EditStyleHoldingValue(int index) const
{
    // In direct access only this style's own assigned bit counts; otherwise the container's lookup
    // names the style holding the value, or null when none does and the reader falls back.
    if (DirectAccessMode()) return (ReadAssignedValues() & StyleValueBit(index)) ? this : nullptr;
    return dynamic_cast<const TcxCustomEditStyle*>(StyleHoldingValue(index));
}

TcxStyleController* TcxCustomEditStyle::FallbackStyleController() const
{
    // No fallback controller in direct access or for a container embedded in a host; otherwise the
    // container style's own choice.
    if (DirectAccessMode()) return nullptr;
    if (const TcxContainer* container = OwnerContainer(); container && container->IsEmbeddedInHost()) return nullptr;
    return TcxContainerStyle::FallbackStyleController();
}

// Tells the container style which values state styles leave unpublished.
TcxContainerStyleValues TcxCustomEditStyle::HiddenExtendedStyleValues() const { return kHiddenEditStyleValues; }

bool TcxCustomEditStyle::NameOfStyleValue(int index, QString& name) const
{
    if (!IsEditStyleValue(index)) return TcxContainerStyle::NameOfStyleValue(index, name);
    name = QString::fromLatin1(kEditStyleValueNames[index - svButtonStyle]);
    return true;
}

bool TcxCustomEditStyle::HasAssignedValue(int index) const
{
    if (!IsEditStyleValue(index)) return TcxContainerStyle::HasAssignedValue(index);
    // For the six edit values, assigned means some style answers EditStyleHoldingValue.
    return EditStyleHoldingValue(index) != nullptr;
}

// ---- reading

TcxEditButtonStyle TcxCustomEditStyle::ButtonStyle() const
{
    // Each reader takes the field from the style holding the value, else the fallback below.
    const TcxCustomEditStyle* s = EditStyleHoldingValue(svButtonStyle);
    return s ? s->m_buttonStyle : FallbackButtonStyle();
}

TcxEditButtonTransparency TcxCustomEditStyle::ButtonTransparency() const
{
    const TcxCustomEditStyle* s = EditStyleHoldingValue(svButtonTransparency);
    return s ? s->m_buttonTransparency : FallbackButtonTransparency();
}

TcxEditPopupBorderStyle TcxCustomEditStyle::PopupBorderStyle() const
{
    const TcxCustomEditStyle* s = EditStyleHoldingValue(svPopupBorderStyle);
    return s ? s->m_popupBorderStyle : FallbackPopupBorderStyle();
}

bool TcxCustomEditStyle::GradientButtons() const
{
    const TcxCustomEditStyle* s = EditStyleHoldingValue(svGradientButtons);
    return s ? s->m_gradientButtons : FallbackGradientButtons();
}

bool TcxCustomEditStyle::Gradient() const
{
    const TcxCustomEditStyle* s = EditStyleHoldingValue(svGradient);
    return s ? s->m_gradient : FallbackGradient();
}

TcxEditGradientDirection TcxCustomEditStyle::GradientDirection() const
{
    const TcxCustomEditStyle* s = EditStyleHoldingValue(svGradientDirection);
    return s ? s->m_gradientDirection : FallbackGradientDirection();
}

// Only the base style's field counts, whatever state style is asked.
bool TcxCustomEditStyle::PopupCloseButton() const { return BaseStyle()->m_popupCloseButton; }

// ---- fallbacks: a base style's default, a state style's base value

TcxEditButtonStyle TcxCustomEditStyle::FallbackButtonStyle() const
{
    // Fallbacks chain: a state style without its own value asks the base style, whose reader uses
    // its assigned value or, at the root, the fixed default, here btsDefault.
    return IsRootStyle() ? btsDefault : BaseStyle()->ButtonStyle();
}

TcxEditButtonTransparency TcxCustomEditStyle::FallbackButtonTransparency() const
{
    return IsRootStyle() ? ebtNone : BaseStyle()->ButtonTransparency();
}

bool TcxCustomEditStyle::FallbackGradient() const { return IsRootStyle() ? false : BaseStyle()->Gradient(); }

bool TcxCustomEditStyle::FallbackGradientButtons() const
{
    return IsRootStyle() ? false : BaseStyle()->GradientButtons();
}

TcxEditGradientDirection TcxCustomEditStyle::FallbackGradientDirection() const
{
    return IsRootStyle() ? dirDown : BaseStyle()->GradientDirection();
}

TcxEditPopupBorderStyle TcxCustomEditStyle::FallbackPopupBorderStyle() const
{
    return IsRootStyle() ? epbsDefault : BaseStyle()->PopupBorderStyle();
}

// ---- writing

void TcxCustomEditStyle::SetButtonStyle(TcxEditButtonStyle value)
{
    // Unlike the setters below, the button style is written on this style even when it is a state
    // style, so each state can hold its own.
    WriteValue(svButtonStyle, m_buttonStyle, value, value == m_buttonStyle);
}

void TcxCustomEditStyle::SetButtonTransparency(TcxEditButtonTransparency value)
{
    // A state style forwards these to its base style, so one value serves every state.
    if (!IsRootStyle()) return BaseStyle()->SetButtonTransparency(value);
    WriteValue(svButtonTransparency, m_buttonTransparency, value, value == m_buttonTransparency);
}

void TcxCustomEditStyle::SetPopupBorderStyle(TcxEditPopupBorderStyle value)
{
    if (!IsRootStyle()) return BaseStyle()->SetPopupBorderStyle(value);
    WriteValue(svPopupBorderStyle, m_popupBorderStyle, value, value == m_popupBorderStyle);
}

void TcxCustomEditStyle::SetGradientButtons(bool value)
{
    if (!IsRootStyle()) return BaseStyle()->SetGradientButtons(value);
    WriteValue(svGradientButtons, m_gradientButtons, value, value == m_gradientButtons);
}

void TcxCustomEditStyle::SetGradient(bool value)
{
    if (!IsRootStyle()) return BaseStyle()->SetGradient(value);
    WriteValue(svGradient, m_gradient, value, value == m_gradient);
}

void TcxCustomEditStyle::SetGradientDirection(TcxEditGradientDirection value)
{
    if (!IsRootStyle()) return BaseStyle()->SetGradientDirection(value);
    WriteValue(svGradientDirection, m_gradientDirection, value, value == m_gradientDirection);
}

void TcxCustomEditStyle::SetPopupCloseButton(bool value)
{
    if (!IsRootStyle()) return BaseStyle()->SetPopupCloseButton(value);
    // Only a real change is notified.
    if (value == m_popupCloseButton) return;
    m_popupCloseButton = value;
    NotifyChanged();
}

void TcxCustomEditStyle::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TcxCustomEditStyle*>(source);
    // A source that is no edit style is left to the container style alone.
    if (!other) return TcxContainerStyle::Assign(source);
    BeginUpdate();
    // Fields are copied inside one update; the guard ends it even if the base Assign throws, and
    // NotifyChanged runs only when everything went through.
    const auto done = qScopeGuard([this] { EndUpdate(); });
    m_buttonStyle = other->m_buttonStyle;
    m_buttonTransparency = other->m_buttonTransparency;
    m_popupBorderStyle = other->m_popupBorderStyle;
    m_gradientButtons = other->m_gradientButtons;
    m_gradient = other->m_gradient;
    m_gradientDirection = other->m_gradientDirection;
    m_popupCloseButton = other->m_popupCloseButton;
    TcxContainerStyle::Assign(source);
    NotifyChanged();
}

void TcxCustomEditStyle::DefineProperties(TFiler& filer)
{
    TcxContainerStyle::DefineProperties(filer);
    // Each value is written only when IsValueStored says so, and reading goes through the setters,
    // so on a state style the transparency, popup border, gradient and direction values land on
    // the base style.
    DefineIdent(filer, "ButtonStyle", m_buttonStyle, kButtonStyleNames, IsValueStored(svButtonStyle),
                [this](int v) { SetButtonStyle(TcxEditButtonStyle(v)); });
    DefineIdent(filer, "ButtonTransparency", m_buttonTransparency, kButtonTransparencyNames,
                IsValueStored(svButtonTransparency),
                [this](int v) { SetButtonTransparency(TcxEditButtonTransparency(v)); });
    DefineIdent(filer, "PopupBorderStyle", m_popupBorderStyle, kPopupBorderStyleNames,
                IsValueStored(svPopupBorderStyle), [this](int v) { SetPopupBorderStyle(TcxEditPopupBorderStyle(v)); });
    // Gradient is stored as a plain boolean, not an identifier.
    filer.DefineProperty(
        QStringLiteral("Gradient"), [this](TReader& reader) { SetGradient(reader.ReadBoolean()); },
        [this](TWriter& writer) { writer.WriteBoolean(m_gradient); }, IsValueStored(svGradient));
    DefineIdent(filer, "GradientDirection", m_gradientDirection, kDirectionNames, IsValueStored(svGradientDirection),
                [this](int v) { SetGradientDirection(TcxEditGradientDirection(v)); });
}

}  // namespace cx
