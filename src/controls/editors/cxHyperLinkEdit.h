// The hyperlink edit: a text editor whose text is an address shown as a link (underlined, in the
// link colour) and opened on the start key, a double click, or a single click in single-click
// mode.
//
// Opening goes through the process's link launcher (QDesktopServices::openUrl unless replaced),
// and only for http, https, ftp and mailto addresses: a local path, a program or any other scheme
// is refused and logged, as is a launcher that fails.
#pragma once

#include "controls/edit/cxTextEdit.h"

#include <QUrl>

#include <functional>

namespace cx {

// Opens an address; false when it could not.
using TcxLinkLauncher = std::function<bool(const QUrl& url)>;

// Replaces the process's launcher (an empty one restores the desktop's); answers the previous.
TcxLinkLauncher SetLinkLauncher(TcxLinkLauncher launcher);
// Whether an address may be opened: a valid URL with a host or mail address whose scheme is http,
// https, ftp or mailto.
bool IsOpenableLink(const QUrl& url);
// Opens `address` through the launcher when IsOpenableLink; false (and a log line) otherwise or
// when the launcher fails.
bool OpenLink(const QString& address);

enum class TcxHyperLinkEditUsePrefix { upAlways, upOnlyOnExecute, upNever };

class TcxHyperLinkStyle;

class TcxCustomHyperLinkEditProperties : public TcxCustomTextEditProperties {
public:
    class TClass : public TcxCustomTextEditProperties::TClass {
    public:
        using TcxCustomTextEditProperties::TClass::TClass;
        TcxCustomEditClass EditClass() const override;
        TcxContainerStyleClass StyleClass() const override;
        TcxCustomEditViewInfoClass ViewInfoClass() const override;
        TcxCustomEditViewDataClass ViewDataClass() const override;
    };
    PLATFORM_CLASS(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)

public:
    explicit TcxCustomHyperLinkEditProperties(platform::TPersistent* owner);

    TColor LinkColor() const { return m_linkColor; }
    void SetLinkColor(TColor value);
    QString Prefix() const { return m_prefix; }
    void SetPrefix(const QString& value);
    // The prefix is stored only when it differs from the resource default.
    bool StoresPrefix() const;
    bool SingleClick() const { return m_singleClick; }
    void SetSingleClick(bool value);
    platform::TShortCut StartKey() const { return m_startKey; }
    void SetStartKey(platform::TShortCut value);
    TcxHyperLinkEditUsePrefix UsePrefix() const { return m_usePrefix; }
    void SetUsePrefix(TcxHyperLinkEditUsePrefix value);
    // A second face of UsePrefix: true unless upNever; writing sets upAlways or upNever.
    bool AutoComplete() const { return m_usePrefix != TcxHyperLinkEditUsePrefix::upNever; }
    void SetAutoComplete(bool value);

    // The trimmed text, with the prefix in front unless it is empty or starts with the prefix.
    QString AddPrefix(const QString& text) const;
    // The colour the link shows in: LinkColor, except that clBlue follows the painter's link colour.
    TColor LinkColorInEffect(const TcxLookAndFeel* lookAndFeel) const;

    // When assigned, starting the link calls it instead of opening the address.
    platform::TNotifyEvent OnLinkStart;

    unsigned CapabilityFlags() const override;
    void ValidateDisplayValue(Variant& displayValue, QString& errorText, TcxCustomEdit* edit, bool& error) override;
    void Assign(const platform::TPersistent* source) override;
    void DefineProperties(platform::TFiler& filer) override;

private:
    QString m_prefix;
    TColor m_linkColor = platform::clBlue;
    platform::TShortCut m_startKey = platform::scCtrl | platform::VK_RETURN;
    TcxHyperLinkEditUsePrefix m_usePrefix = TcxHyperLinkEditUsePrefix::upAlways;
    bool m_singleClick = false;
};

// A host painting a link value (no editor, so no link style) still shows it underlined in the
// link colour; a cell drawn selected keeps the selection's text colour.
class TcxHyperLinkEditViewInfo : public TcxCustomTextEditViewInfo {
    PLATFORM_CLASS(TcxHyperLinkEditViewInfo, TcxCustomTextEditViewInfo)
public:
    TcxHyperLinkEditViewInfo() = default;
    // The link colour in effect for the look-and-feel of the style it was calculated with.
    TColor LinkColor = platform::clBlue;
    void PaintText(TcxCanvas& canvas) override;
};

// Gives the view info the link colour an editor of the same style shows, so that a host's cell
// keeps its colour when the editor replaces it.
class TcxHyperLinkEditViewData : public TcxCustomTextEditViewData {
    PLATFORM_CLASS(TcxHyperLinkEditViewData, TcxCustomTextEditViewData)
public:
    using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
    void Calculate(TcxCanvas& canvas, const TRect& bounds, const TPoint& p, int button, platform::TShiftState shift,
                   TcxCustomEditViewInfo& viewInfo, bool isMouseEvent) override;
};

class TcxHyperLinkEditProperties : public TcxCustomHyperLinkEditProperties {
    PLATFORM_CLASS(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
public:
    using TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties;
};

// The edit style of a hyperlink edit: the text in the link colour, underlined.
class TcxHyperLinkStyle : public TcxEditStyle {
    PLATFORM_CLASS(TcxHyperLinkStyle, TcxEditStyle)
public:
    using TcxEditStyle::TcxEditStyle;
    TColor ReadTextColor() const override;
    unsigned ReadTextStyle() const override;
};

class TcxCustomHyperLinkEdit : public TcxCustomTextEdit {
    PLATFORM_CLASS(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override
    {
        return TcxCustomHyperLinkEditProperties::StaticClass();
    }
    TcxCustomHyperLinkEditProperties& LinkProperties() const
    {
        return static_cast<TcxCustomHyperLinkEditProperties&>(EffectiveProperties());
    }
    void AfterConstruction() override;
    // The properties exist (the styles are made before them).
    bool IsPropertiesReady() const { return m_propertiesReady; }
    // Runs the start handlers when assigned (own properties, then the repository item's), else
    // opens the shown address (with the prefix unless upNever). False when nothing was started.
    bool StartLink();

protected:
    using TcxCustomTextEdit::TcxCustomTextEdit;

    void HandleKeyDown(std::uint16_t& key, platform::TShiftState shift) override;
    void HandlePropertiesChange(TcxCustomEditProperties* properties) override;
    void SelectWholeText() override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
    void MouseUp(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;

private:
    // A left button released over the text: starts the link in single-click mode.
    void ClickUp(platform::TMouseButton button);
    void ShowHandCursor(bool show);
    bool m_propertiesReady = false;
    bool m_handShown = false;
    platform::TCursor m_savedCursor = platform::crDefault;
};

class TcxHyperLinkEdit : public TcxCustomHyperLinkEdit {
    PLATFORM_CLASS(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)
public:
    TcxCustomEditPropertiesClass PropertiesClass() const override { return TcxHyperLinkEditProperties::StaticClass(); }
    TcxHyperLinkEditProperties& Properties() const
    {
        return static_cast<TcxHyperLinkEditProperties&>(TcxCustomEdit::Properties());
    }

protected:
    using TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit;
};

// A hyperlink edit as a filter field: a text field that shows its value as a link.
class TcxFilterHyperLinkEditHelper : public TcxFilterTextEditHelper {
public:
    class TClass : public TcxFilterTextEditHelper::TClass {
    public:
        using TcxFilterTextEditHelper::TClass::TClass;
        const platform::TObject::TClass* EditClassForFilter() const override;
    };
    PLATFORM_CLASS(TcxFilterHyperLinkEditHelper, TcxFilterTextEditHelper)
};

// Start-up registers the hyperlink edit's properties class and its filter helper; finalization
// takes them out again.
platform::TUnitInitialization cxHyperLinkEditUnit();

}  // namespace cx
