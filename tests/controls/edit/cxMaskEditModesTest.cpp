// The mask modes over a plain model of a line edit: keys go to the mode as the masked editor
// hands them over, and a key the mode lets pass is done the way the line edit does it.
#include "EditTestSupport.h"

#include "controls/edit/cxMaskEdit.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

using namespace edittest;

namespace {

// The line edit: text, the selection's anchor and the caret.
class MaskModeModelPort final : public IcxMaskEditPort {
public:
    // The properties are held by reference, so they must outlive the port.
    explicit MaskModeModelPort(TcxCustomMaskEditProperties& properties) : m_properties(properties) {}

    // Must be set before any move, because NativeMove reports each move to this mode.
    TcxMaskEditCustomMode* Mode = nullptr;
    QString Text;
    // Anchor and Caret may stand in either order, and the selection runs from the smaller to the
    // larger. Caret before Anchor means it was made leftward.
    int Anchor = 0;
    int Caret = 0;
    bool Shift = false;
    bool Window = true;  // false: the editor has no line edit yet
    // Counts refused keys. It is counted only when the properties beep on error.
    int Beeps = 0;
    // Stands in for the editor's edit value: ChangeEditValue writes it and EditValueDisplayText
    // reads it.
    QString EditValue;

    TcxCustomMaskEditProperties& MaskProperties() const override { return m_properties; }
    bool HasWindow() const override { return Window; }
    QString MaskedText() const override { return Text; }
    // The selection's start and length are derived from the two ends. Anchor 5 with Caret 2 gives
    // start 2 and length 3.
    int SelStart() const override { return std::min(Anchor, Caret); }
    int SelLength() const override { return std::abs(Caret - Anchor); }
    int CaretPosition() const override { return Caret; }
    void SelectQuietly(int start, int length) override
    {
        // Both ends are clamped into the text, and a negative length is taken as 0. On "123",
        // SelectQuietly(2, 5) gives Anchor 2 and Caret 3.
        Anchor = Clamp(start);
        Caret = Clamp(start + std::max(0, length));
    }
    void SelectFromQuietly(int anchor, int caret) override
    {
        Anchor = Clamp(anchor);
        Caret = Clamp(caret);
    }
    // A new text leaves the caret at its end with nothing selected.
    void ShowText(const QString& text) override
    {
        Text = text;
        Anchor = Caret = int(text.size());
    }
    // Typing replaces the selection: it is cut first, so the insert lands at its start, and the
    // caret goes after the inserted text.
    void NativeInsert(const QString& text) override
    {
        CutSelection();
        Text.insert(Caret, text);
        Anchor = Caret = Caret + int(text.size());
    }
    void NativeBackspace() override
    {
        // With no selection the anchor is moved one place back, so the cut removes the character
        // before the caret. At position 0 nothing is removed. A selection is removed whole.
        if (SelLength() == 0 && Caret > 0) Anchor = Caret - 1;
        CutSelection();
    }
    void NativeDelete() override
    {
        // Works like backspace, one place forward. At the end of the text nothing is removed.
        if (SelLength() == 0 && Caret < Text.size()) Anchor = Caret + 1;
        CutSelection();
    }
    void Beep() override { ++Beeps; }
    bool ShiftPressed() const override { return Shift; }
    void SetShiftPressed(bool value) override { Shift = value; }
    // Every character and typed text is let through, so only the mode decides what is refused.
    bool AcceptsCharAt(QChar&, int) override { return true; }
    bool AcceptsTypedText(const QString&) override { return true; }
    bool ModifiedAfterEnter() const override { return false; }
    QString EditValueDisplayText() const override { return EditValue; }
    void ChangeEditValue(const QString& value) override { EditValue = value; }

    // What the line edit does with a key the mode let pass; its selection change reaches the
    // mode as the editor's notice does.
    void NativeMove(int target, bool extend)
    {
        // A one-step move without shift collapses a selection to its end on that side, as a line
        // edit does. With "(123) 4", Anchor 4 and Caret 6, left targets 5 and lands at 4, and
        // right targets 7 and lands at 6.
        if (!extend && SelLength() > 0 && (target == Caret - 1 || target == Caret + 1))
            target = target < Caret ? SelStart() : SelStart() + SelLength();
        Caret = Clamp(target);
        if (!extend) Anchor = Caret;
        // The mode is told after each move so that its model follows the caret.
        Mode->HandleMouseAction();
    }

private:
    int Clamp(int position) const { return std::clamp(position, 0, int(Text.size())); }
    // Removes the selected characters and leaves both ends at the selection's start. With nothing
    // selected, the text stays as it is.
    void CutSelection()
    {
        const int start = SelStart();
        Text.remove(start, SelLength());
        Anchor = Caret = start;
    }
    TcxCustomMaskEditProperties& m_properties;
};

// A text with its selection: '[' at the anchor and '|' at the caret ("12[3|4": 3 selected, the
// caret after it); a caret alone is '|'.
QString Shown(const MaskModeModelPort& port)
{
    // Marks are inserted from the higher position down, so the first insert does not shift the
    // second one's place.
    QString shown = port.Text;
    const int caret = port.Caret, anchor = port.Anchor;
    if (anchor == caret) return shown.insert(caret, u'|');
    // Anchor after caret: '[' goes in at the anchor first, then '|' at the caret. Anchor 3 and
    // caret 1 on "1234" give "1|23[4".
    if (anchor > caret) {
        shown.insert(anchor, u'[');
        return shown.insert(caret, u'|');
    }
    // Caret after anchor: '|' goes in first, then '['. Anchor 2 and caret 3 on "1234" give
    // "12[3|4".
    shown.insert(caret, u'|');
    return shown.insert(anchor, u'[');
}

// Keys as the masked editor hands them to its mode. Words: "type:xyz", "bs", "del", "left",
// "right", "home", "end", with "shift+" before a move; "click:N" puts the caret at N as the
// mouse does, and "drag:N" then carries it to N with the button held, selecting from the click.
void Press(MaskModeModelPort& port, const QString& key)
{
    TcxMaskEditCustomMode& mode = *port.Mode;
    // Each character is a separate key with shift released. HandleChar may change the character,
    // as a mask's case does, and returns true only when the line edit should insert it. The mode
    // is then told of the new caret.
    if (key.startsWith(u"type:")) {
        for (QChar c : key.mid(5)) {
            port.Shift = false;
            QChar ch = c;
            if (mode.HandleChar(ch)) {
                port.NativeInsert(QString(ch));
                mode.HandleMouseAction();
            }
        }
        return;
    }
    if (key.startsWith(u"click:")) {
        // A click moves without extending, so the anchor follows the caret.
        port.NativeMove(key.mid(6).toInt(), false);
        return;
    }
    if (key.startsWith(u"drag:")) {
        // A drag extends, so the anchor stays where the last click left it.
        port.NativeMove(key.mid(5).toInt(), true);
        return;
    }
    // The "shift+" prefix sets Shift for the mode to read, and it is stripped before the key name
    // is matched.
    port.Shift = key.startsWith(u"shift+");
    const QString name = port.Shift ? key.mid(6) : key;
    // Each handler returns true to let the line edit act. When it returns false, the mode has
    // already made its own change through the port, or refused the key.
    if (name == u"bs") {
        if (mode.HandleBackspace()) port.NativeBackspace();
    } else if (name == u"del") {
        if (mode.HandleDelete()) port.NativeDelete();
    } else if (name == u"left") {
        if (mode.HandleLeft()) port.NativeMove(port.Caret - 1, port.Shift);
    } else if (name == u"right") {
        if (mode.HandleRight()) port.NativeMove(port.Caret + 1, port.Shift);
    } else if (name == u"home") {
        if (mode.HandleHome()) port.NativeMove(0, port.Shift);
    } else if (name == u"end") {
        if (mode.HandleEnd()) port.NativeMove(int(port.Text.size()), port.Shift);
    } else {
        // An unknown key word fails the test, so a misspelt key cannot pass silently.
        ADD_FAILURE() << "no key " << name.toStdString();
    }
}

struct MaskModeCase {
    const char* name;
    TcxEditMaskKind kind;
    const char* mask;
    const char* start;  // the text the editor shows first, caret at its end
    std::vector<const char*> keys;
    // Holds one entry per key, compared in the Shown notation, so after[i] is the state once
    // keys[i] has been pressed.
    std::vector<const char*> after;  // the text and selection after each key
    // The total number of beeps over all the keys, and each beep is a refused key.
    int beeps;
};

// Lets a failing case be printed by its name.
std::ostream& operator<<(std::ostream& out, const MaskModeCase& c) { return out << c.name; }

// Mask properties, the model line edit and a mode of the given kind with its mask, showing a text.
struct MaskModeRig {
    // The mode is made after the properties are set and before the text is shown. Show hands the
    // text to the mode, so the mask must be set first.
    MaskModeRig(TcxEditMaskKind kind, const QString& mask, const QString& text, bool beepOnError = false)
    {
        properties.SetBeepOnError(beepOnError);
        mode = CreateMaskMode(kind, &port, &properties);
        port.Mode = mode.get();
        mode->SetMask(mask);
        Show(text);
    }
    void Show(const QString& text)
    {
        // The port gets the text first, and the mode then takes the port's text, so the two start
        // from the same characters.
        port.ShowText(text);
        mode->TakeText(port.Text);
    }

    // Members are initialised in declaration order: made must come first, because properties
    // refers into it and port refers to properties.
    std::unique_ptr<TcxCustomEditProperties> made = TcxMaskEditProperties::StaticClass()->CreateProperties(nullptr);
    TcxCustomMaskEditProperties& properties = static_cast<TcxCustomMaskEditProperties&>(*made);
    MaskModeModelPort port{properties};
    std::unique_ptr<TcxMaskEditCustomMode> mode;
};

class MaskModeTableTest : public ::testing::TestWithParam<MaskModeCase> {
protected:
    EditUnits units;
};

TEST_P(MaskModeTableTest, TextAndSelectionAfterEachKey)
{
    const MaskModeCase& c = GetParam();
    // Beeping is switched on here, so every refused key shows up in port.Beeps.
    MaskModeRig rig(c.kind, QString::fromUtf8(c.mask), QString::fromUtf8(c.start), true);
    MaskModeModelPort& port = rig.port;
    // Keys and expected states are paired by index, so a table with unequal lists is stopped
    // before any key is pressed.
    ASSERT_EQ(c.keys.size(), c.after.size());
    for (size_t i = 0; i < c.keys.size(); ++i) {
        Press(port, QString::fromUtf8(c.keys[i]));
        EXPECT_EQ(Shown(port).toStdString(), c.after[i]) << "after key " << i << " " << c.keys[i];
    }
    EXPECT_EQ(port.Beeps, c.beeps);
}

using K = TcxEditMaskKind;
// In the part after the first ';', 1 keeps the literals in the value and '_' is the blank, as the
// ";1;" and ";0;" rows of ValuesAndValidityOfEachKind show.
constexpr const char* kPhone = "(000) 000-0000;1;_";
// The phone template with every place blank, used as the starting text.
constexpr const char* kPhoneEmpty = "(___) ___-____";

// In these standard cases a typed key fills the place under the caret and selects the next place.
// For example, "(123) " followed by "4" shows "(123) 4[_|_-____", with the literals stepped over.
INSTANTIATE_TEST_SUITE_P(
    Standard, MaskModeTableTest,
    ::testing::Values(
        MaskModeCase{"typing skips the literals", K::emkStandard, kPhone, kPhoneEmpty,
                     {"home", "type:123", "type:4"},
                     {"([_|__) ___-____", "(123) [_|__-____", "(123) 4[_|_-____"}, 0},
        MaskModeCase{"a refused character changes nothing", K::emkStandard, kPhone, kPhoneEmpty,
                     {"home", "type:1a", "type:x2"},
                     {"([_|__) ___-____", "(1[_|_) ___-____", "(12[_|) ___-____"}, 0},
        MaskModeCase{"typing over a literal types at the next position", K::emkStandard, kPhone, kPhoneEmpty,
                     {"click:4", "type:5"},
                     {"(___[)| ___-____", "(___) 5[_|_-____"}, 0},
        MaskModeCase{"backspace blanks backwards over the literals", K::emkStandard, kPhone, kPhoneEmpty,
                     {"home", "type:1234", "bs", "bs", "bs"},
                     {"([_|__) ___-____", "(123) 4[_|_-____", "(123) [_|__-____", "(12[_|) ___-____",
                      "(1[_|_) ___-____"}, 0},
        MaskModeCase{"backspace at the first digit stays there", K::emkStandard, kPhone, kPhoneEmpty,
                     {"home", "type:9", "home", "bs"},
                     {"([_|__) ___-____", "(9[_|_) ___-____", "([9|__) ___-____", "([_|__) ___-____"}, 0},
        MaskModeCase{"delete blanks in place", K::emkStandard, kPhone, kPhoneEmpty,
                     {"home", "type:123", "home", "del", "right", "right"},
                     {"([_|__) ___-____", "(123) [_|__-____", "([1|23) ___-____", "([_|23) ___-____",
                      "(_[2|3) ___-____", "(_2[3|) ___-____"}, 0},
        MaskModeCase{"end and left", K::emkStandard, kPhone, kPhoneEmpty,
                     {"end", "left", "left", "home", "left"},
                     {"(___) ___-____|", "(___) ___-___[_|", "(___) ___-__[_|_", "([_|__) ___-____",
                      "([_|__) ___-____"}, 0},
        MaskModeCase{"left from the second place reaches the first when no literal comes first", K::emkStandard,
                     "000;1;_", "123", {"home", "right", "left", "right", "right", "left", "left"},
                     {"[1|23", "1[2|3", "[1|23", "1[2|3", "12[3|", "1[2|3", "[1|23"}, 0},
        MaskModeCase{"shift widens and typing blanks the selection first", K::emkStandard, kPhone,
                     "(123) 456-7890",
                     {"home", "shift+right", "type:9"},
                     {"([1|23) 456-7890", "([12|3) 456-7890", "(9[_|3) 456-7890"}, 0},
        MaskModeCase{"shift+home selects back to the start", K::emkStandard, kPhone, "(123) 456-7890",
                     {"end", "shift+home", "del"},
                     {"(123) 456-7890|", "|(123) 456-7890[", "[(|___) ___-____"}, 0},
        MaskModeCase{"shift+right after shift+left at the start selects the first character", K::emkStandard,
                     "000;1;_", "123",
                     {"home", "shift+left", "shift+right"},
                     {"[1|23", "|1[23", "[1|23"}, 0},
        MaskModeCase{"left over a selection of literals only goes to its start", K::emkStandard, kPhone,
                     "(123) 456-7890", {"click:4", "shift+right", "left"},
                     {"(123[)| 456-7890", "(123[) |456-7890", "(123[)| 456-7890"}, 0},
        MaskModeCase{"right over a selection of two from a literal goes to its start", K::emkStandard, kPhone,
                     "(123) 456-7890", {"click:4", "shift+right", "right"},
                     {"(123[)| 456-7890", "(123[) |456-7890", "(123[)| 456-7890"}, 0},
        MaskModeCase{"a key over a selection that starts on a literal blanks it and types at the first place",
                     K::emkStandard, kPhone, "(123) 456-7890",
                     {"end", "shift+home", "type:9"},
                     {"(123) 456-7890|", "|(123) 456-7890[", "(9[_|_) ___-____"}, 0},
        MaskModeCase{"a letter is typed in the case the mask asks for", K::emkStandard, ">LL<L;1;_", "___",
                     {"home", "type:aB", "type:C"},
                     {"[_|__", "AB[_|", "ABc|"}, 0},
        MaskModeCase{"right over a selection that ends on a literal goes to its last editable place",
                     K::emkStandard, kPhone, "(123) 456-7890",
                     {"home", "shift+right", "shift+right", "shift+right", "right"},
                     {"([1|23) 456-7890", "([12|3) 456-7890", "([123|) 456-7890", "([123)| 456-7890",
                      "(12[3|) 456-7890"}, 0},
        MaskModeCase{"backspace over a selection of two blanks it and stays at its start", K::emkStandard, kPhone,
                     "(123) 456-7890", {"home", "shift+right", "bs"},
                     {"([1|23) 456-7890", "([12|3) 456-7890", "([_|_3) 456-7890"}, 0},
        MaskModeCase{"left over a selection of the closing literals goes to the end", K::emkStandard, "00-);1;_",
                     "12-)", {"click:2", "shift+right", "left"},
                     {"12[-|)", "12[-)|", "12-)|"}, 0},
        MaskModeCase{"a key after the last place changes nothing", K::emkStandard, kPhone, "(123) 456-7890",
                     {"end", "type:5"}, {"(123) 456-7890|", "(123) 456-7890|"}, 0},
        MaskModeCase{"a key on a closing literal with no place after it only moves past it", K::emkStandard,
                     "(000);1;_", "(123)", {"click:4", "type:5"}, {"(123[)|", "(123)|"}, 0}));

// The caret is at the start of a template when it stands at its first place; a selection from
// there counts only while its caret is at that end.
TEST(MaskModeStandard, TheCaretIsAtTheStartOnlyAtTheSelectionsFirstEnd)
{
    EditUnits units;
    MaskModeRig rig(TcxEditMaskKind::emkStandard, QStringLiteral("000;1;_"), QStringLiteral("123"));
    // The caret counts as at the start when it stands on place 0, whatever the anchor. Anchor 2
    // with caret 0 is at the start, and anchor 0 with caret 2 is not.
    const struct {
        int anchor, caret;
        bool atStart;
    } cases[] = {{0, 0, true}, {0, 1, true}, {2, 0, true}, {0, 2, false}, {1, 2, false}};
    for (const auto& c : cases) {
        // The selection is set quietly, so the mode reads the port's ends directly, without a
        // notice.
        rig.port.SelectFromQuietly(c.anchor, c.caret);
        EXPECT_EQ(rig.mode->IsCursorAtStart(), c.atStart) << c.anchor << " " << c.caret;
    }
}

// A descendant may have places without a blank (the user cannot empty them): deleting a selection
// over one keeps its character and blanks the others.
TEST(MaskModeStandard, DeleteKeepsTheCharacterOfAPlaceWithoutABlank)
{
    EditUnits units;
    class Mode final : public TcxMaskEditStandardMode {
    public:
        using TcxMaskEditStandardMode::TcxMaskEditStandardMode;
        // Place 1 returns a null character, which marks it as having no blank.
        QChar BlankCharacter(int index) const override
        {
            return index == 1 ? QChar() : TcxMaskEditStandardMode::BlankCharacter(index);
        }
    };
    std::unique_ptr<TcxCustomEditProperties> made = TcxMaskEditProperties::StaticClass()->CreateProperties(nullptr);
    auto& properties = static_cast<TcxCustomMaskEditProperties&>(*made);
    MaskModeModelPort port(properties);
    Mode mode(&port, &properties);
    port.Mode = &mode;
    mode.SetMask("000;1;_");
    port.ShowText("123");
    mode.TakeText(port.Text);
    Press(port, "home");
    // Selects all three places after home has put the mode at the start.
    port.SelectQuietly(0, 3);
    Press(port, "del");
    // Places 0 and 2 are blanked to '_', while place 1 keeps its '2'.
    EXPECT_EQ(port.Text.toStdString(), "_2_");
}

// In these cases a refused key beeps and leaves text and caret as they were. The expression must
// still match whatever text follows the caret.
INSTANTIATE_TEST_SUITE_P(
    RegularExpression, MaskModeTableTest,
    ::testing::Values(
        MaskModeCase{"a refused character beeps and changes nothing", K::emkRegExpr, "\\d+(-\\d+)?", "",
                     {"type:12", "type:a", "type:-3", "type:-"},
                     {"12|", "12|", "12-3|", "12-3|"}, 2},
        MaskModeCase{"typing in the middle that the rest would not fit is refused", K::emkRegExpr, "\\d+-\\d+",
                     "12-34", {"left", "left", "left", "type:-"},
                     {"12-3|4", "12-|34", "12|-34", "12|-34"}, 1},
        MaskModeCase{"backspace keeps the rest while it fits", K::emkRegExpr, "[a-z]+\\d+", "ab12",
                     {"left", "left", "bs"},
                     {"ab1|2", "ab|12", "a|12"}, 0},
        MaskModeCase{"backspace that the rest would not fit is refused", K::emkRegExpr, "\\d-[a-z]", "1-a",
                     {"left", "bs"},
                     {"1-|a", "1-|a"}, 1},
        MaskModeCase{"delete that the rest would not fit is refused", K::emkRegExpr, "\\d-[a-z]", "1-a",
                     {"home", "right", "del"},
                     {"|1-a", "1|-a", "1|-a"}, 1},
        MaskModeCase{"typing at the start after home", K::emkRegExpr, "\\d+", "12",
                     {"home", "type:3", "end", "type:4"},
                     {"|12", "3|12", "312|", "3124|"}, 0},
        MaskModeCase{"a selection is replaced", K::emkRegExpr, "\\d+", "1234",
                     {"shift+home", "type:9", "type:x"},
                     {"|1234[", "9|", "9|"}, 1},
        MaskModeCase{"a refused character keeps the selection", K::emkRegExpr, "[a-z]+\\d*", "ab12",
                     {"shift+left", "type:x", "type:5"},
                     {"ab1|2[", "ab1|2[", "ab15|"}, 1},
        MaskModeCase{"a character the rest refuses leaves the rest as it was", K::emkRegExpr, "[a-z]\\d\\d", "a12",
                     {"home", "right", "type:3", "del"},
                     {"|a12", "a|12", "a|12", "a|2"}, 1},
        MaskModeCase{"a refused backspace leaves the expression where the text is", K::emkRegExpr, "\\d-[a-z]", "1-a",
                     {"left", "bs", "type:-", "type:b"},
                     {"1-|a", "1-|a", "1-|a", "1-|a"}, 3},
        MaskModeCase{"a refused backspace keeps the character it would have taken", K::emkRegExpr, "\\d-[a-z]",
                     "1-a", {"left", "bs", "bs", "type:-"},
                     {"1-|a", "1-|a", "1-|a", "1-|a"}, 3},
        MaskModeCase{"backspace takes a one-character selection, not the character before it", K::emkRegExpr,
                     "\\d-\\d*", "1-2", {"shift+left", "bs"},
                     {"1-|2[", "1-|"}, 0},
        // A refused delete of a selection leaves the expression and the rest where the text is,
        // whichever end of the selection the caret stands at: the next key is checked against it.
        MaskModeCase{"a refused delete of a selection at the start keeps it for the next key", K::emkRegExpr,
                     "[a-z]\\d[a-z]", "a1b", {"home", "shift+right", "del", "type:x"},
                     {"|a1b", "[a|1b", "[a|1b", "x|1b"}, 1},
        MaskModeCase{"a refused backspace over a selection at the start keeps it for the next key", K::emkRegExpr,
                     "[a-z]\\d[a-z]", "a1b", {"click:1", "shift+left", "bs", "type:x"},
                     {"a|1b", "|a[1b", "|a[1b", "x|1b"}, 1},
        MaskModeCase{"a refused delete of a selection in the middle keeps it for the next key", K::emkRegExpr,
                     "\\d[a-z]\\d[a-z]", "1a2b", {"click:2", "shift+left", "del", "type:x", "type:3"},
                     {"1a|2b", "1|a[2b", "1|a[2b", "1x|2b", "1x|2b"}, 2},
        MaskModeCase{"a refused backspace over a selection in the middle keeps it for the next key", K::emkRegExpr,
                     "\\d[a-z]\\d[a-z]", "1a2b", {"click:1", "shift+right", "bs", "type:x", "type:3"},
                     {"1|a2b", "1[a|2b", "1[a|2b", "1x|2b", "1x|2b"}, 2}));

// A new mask's prefix is its own, whatever a key refused under the old mask had forced.
TEST(MaskModeForcedLiterals, ANewMasksPrefixIsItsOwnAfterARefusedKey)
{
    EditUnits units;
    MaskModeRig rig(TcxEditMaskKind::emkRegExprEx, QStringLiteral("(a'-'\\d|\\d\\d)"), QStringLiteral("12"));
    Press(rig.port, "home");
    Press(rig.port, "type:a");
    // The 'a' is refused and the text stays "12" with the caret at its start.
    ASSERT_EQ(Shown(rig.port).toStdString(), "|12");
    // The new mask is set before the empty text is shown, so the mode takes the text under the new
    // mask.
    rig.mode->SetMask(QStringLiteral("'+'\\d+"));
    rig.Show(QString());
    Press(rig.port, "type:5");
    // The digit brings the new mask's own "+" prefix. Nothing is kept from the old mask's refused
    // key.
    EXPECT_EQ(Shown(rig.port).toStdString(), "+5|");
}

// In these cases quoted literals in the expression are forced: the mode types them itself when a
// character needs them, and keys cannot remove them.
INSTANTIATE_TEST_SUITE_P(
    ForcedLiterals, MaskModeTableTest,
    ::testing::Values(
        MaskModeCase{"the prefix comes with the first character", K::emkRegExprEx, "'+'\\d\\d'-'\\d\\d", "",
                     {"type:1", "type:2", "type:34"},
                     {"+1|", "+12-|", "+12-34|"}, 0},
        MaskModeCase{"the prefix cannot be deleted", K::emkRegExprEx, "'+'\\d\\d'-'\\d\\d", "",
                     {"type:1", "bs", "bs", "home", "del"},
                     {"+1|", "+|", "+|", "|+", "|+"}, 2},
        MaskModeCase{"backspace takes the literals before the character", K::emkRegExprEx, "'+'\\d\\d'-'\\d\\d",
                     "", {"type:123", "bs", "bs", "type:7"},
                     {"+12-3|", "+12-|", "+1|", "+17-|"}, 0},
        MaskModeCase{"a refused character beeps", K::emkRegExprEx, "'+'\\d\\d'-'\\d\\d", "",
                     {"type:1x", "type:-"},
                     {"+1|", "+1|"}, 2},
        MaskModeCase{"a character typed in front of the prefix is refused", K::emkRegExprEx, "'+'\\d+", "+12",
                     {"home", "type:5"},
                     {"|+12", "|+12"}, 1},
        MaskModeCase{"a selection over the prefix takes only what follows it", K::emkRegExprEx, "'+'\\d+",
                     "+1234", {"home", "shift+right", "shift+right", "bs"},
                     {"|+1234", "[+|1234", "[+1|234", "+|234"}, 0},
        // A selection that begins inside a prefix of several characters loses only the part over the
        // prefix: everything it covers after the prefix goes.
        MaskModeCase{"a digit typed over a drag from inside the prefix replaces the digits it covers",
                     K::emkRegExprEx, "'ID-'\\d+", "ID-123", {"click:1", "drag:5", "type:9"},
                     {"I|D-123", "I[D-12|3", "ID-9|3"}, 0},
        MaskModeCase{"backspace over a drag from inside the prefix takes the digits it covers", K::emkRegExprEx,
                     "'ID-'\\d+", "ID-123", {"click:1", "drag:5", "bs"},
                     {"I|D-123", "I[D-12|3", "ID-|3"}, 0},
        MaskModeCase{"delete over a drag back into the prefix takes the digits it covers", K::emkRegExprEx,
                     "'ID-'\\d+", "ID-123", {"click:5", "drag:1", "del"},
                     {"ID-12|3", "I|D-12[3", "ID-|3"}, 0},
        MaskModeCase{"a digit typed over shift+end from a click inside the prefix replaces all digits",
                     K::emkRegExprEx, "'ID-'\\d+", "ID-123", {"click:1", "shift+end", "type:9"},
                     {"I|D-123", "I[D-123|", "ID-9|"}, 0},
        MaskModeCase{"backspace over a drag from the end into the prefix takes all digits", K::emkRegExprEx,
                     "'ID-'\\d+", "ID-123", {"drag:1", "bs", "type:7"},
                     {"I|D-123[", "ID-|", "ID-7|"}, 0},
        MaskModeCase{"delete right after the prefix takes what follows it", K::emkRegExprEx, "'+'\\d+", "+1234",
                     {"home", "right", "del"},
                     {"|+1234", "+|1234", "+|234"}, 0},
        MaskModeCase{"right after a click steps from the clicked place over the literal it forces",
                     K::emkRegExprEx, "'+'\\d\\d'-'\\d\\d", "+12-34", {"click:2", "right"},
                     {"+1|2-34", "+12-|34"}, 0},
        MaskModeCase{"a click far back over several forced literals rebuilds the model at the caret",
                     K::emkRegExprEx, "'+'\\d\\d'-'\\d\\d'-'\\d\\d", "+12-34-56", {"end", "click:2", "right"},
                     {"+12-34-56|", "+1|2-34-56", "+12-|34-56"}, 0},
        MaskModeCase{"left stops after the prefix", K::emkRegExprEx, "'+'\\d+", "+12",
                     {"left", "left", "left", "type:5"},
                     {"+1|2", "+|12", "+|12", "+5|12"}, 0},
        MaskModeCase{"left stops after a prefix of two and the keys go on from there", K::emkRegExprEx, "'ab'\\d+",
                     "ab12", {"left", "left", "left", "type:5", "bs", "bs", "type:7"},
                     {"ab1|2", "ab|12", "ab|12", "ab5|12", "ab|12", "ab|12", "ab7|12"}, 1},
        // Without its first character the rest reads as the other branch, whose literal then follows.
        MaskModeCase{"a deletion that leaves the rest before a forced literal brings the literal",
                     K::emkRegExprEx, "(x\\d|\\d'-')", "x1",
                     {"home", "right", "bs"},
                     {"|x1", "x|1", "|1-"}, 0},
        // The typed digit forces "-+"; the "-" that follows is stepped over, the "+" comes after it.
        MaskModeCase{"literals a character forces that begin the rest are stepped over", K::emkRegExprEx,
                     "(x[-a]|\\d'-+')", "x-",
                     {"home", "shift+right", "type:5"},
                     {"|x-", "[x|-", "5-+|"}, 0},
        MaskModeCase{"shift+right over a selection takes the literals a character forces with it",
                     K::emkRegExprEx, "'+'\\d\\d'-'\\d\\d", "+12-34",
                     {"home", "right", "shift+right", "shift+right"},
                     {"|+12-34", "+|12-34", "+[1|2-34", "+[12-|34"}, 0},
        MaskModeCase{"literals a character forces that only begin like the rest are typed before it",
                     K::emkRegExprEx, "(\\d'-+'|-)[-a-z]*", "-a",
                     {"home", "type:5"},
                     {"|-a", "5-+|-a"}, 0},
        MaskModeCase{"after a deletion that brings a literal the next key sees it", K::emkRegExprEx, "(x\\d|\\d'-')",
                     "x1", {"home", "right", "bs", "del"},
                     {"|x1", "x|1", "|1-", "|"}, 0},
        MaskModeCase{"backspace over a selection the rest needs is refused", K::emkRegExprEx, "\\d'-'[a-z]", "1-a",
                     {"home", "shift+right", "bs"},
                     {"|1-a", "[1-|a", "[1-|a"}, 1},
        MaskModeCase{"shift+left up to the prefix keeps the selection", K::emkRegExprEx, "'+'\\d+", "+12",
                     {"end", "shift+left", "shift+left", "shift+left"},
                     {"+12|", "+1|2[", "+|12[", "|+12["}, 0},
        MaskModeCase{"a key whose literals the rest refuses leaves the model where it was",
                     K::emkRegExprEx, "(a'-'\\d|\\d\\d)", "12",
                     {"home", "type:a", "del", "type:3"},
                     {"|12", "|12", "|2", "3|2"}, 1},
        MaskModeCase{"backspace over a selection of the prefix alone is refused", K::emkRegExprEx, "'+'\\d+",
                     "+12", {"home", "shift+right", "bs", "type:5"},
                     {"|+12", "[+|12", "+|12", "+5|12"}, 1},
        MaskModeCase{"a refused backspace keeps the character for the keys after it", K::emkRegExprEx,
                     "[a-z]\\d[a-z]", "a1b", {"end", "left", "bs", "left", "type:c"},
                     {"a1b|", "a1|b", "a1|b", "a|1b", "a|1b"}, 2},
        MaskModeCase{"delete over a selection takes the selection", K::emkRegExprEx, "'+'\\d+", "+1234",
                     {"home", "right", "shift+right", "shift+right", "del"},
                     {"|+1234", "+|1234", "+[1|234", "+[12|34", "+|34"}, 0},
        MaskModeCase{"delete takes a character with the literals it forces", K::emkRegExprEx, "(\\d'-')*x",
                     "1-2-x", {"home", "del", "del"},
                     {"|1-2-x", "|2-x", "|x"}, 0},
        // The selection goes back without the literals its characters force: the forced "-" is in
        // the text already, and fed again it would be taken as a character of the rest, leaving the
        // expression a step ahead of the text for the next key.
        MaskModeCase{"after a key refused over a selection with a forced literal the next one replaces it",
                     K::emkRegExprEx, "\\d'-'[-a-z]*", "1-a", {"home", "shift+right", "type:x", "type:2"},
                     {"|1-a", "[1-|a", "[1-|a", "2-|a"}, 1},
        MaskModeCase{"after a refused backspace over a selection with a forced literal the next key replaces it",
                     K::emkRegExprEx, "\\d'-'[-a-z]*", "1-a", {"home", "shift+right", "bs", "type:2"},
                     {"|1-a", "[1-|a", "[1-|a", "2-|a"}, 1},
        MaskModeCase{"after a refused delete over a selection with a forced literal the next key replaces it",
                     K::emkRegExprEx, "\\d'-'[-a-z]*", "1-a", {"home", "shift+right", "del", "type:2"},
                     {"|1-a", "[1-|a", "[1-|a", "2-|a"}, 1},
        // Home from the middle keeps the text in its order for the keys that follow.
        MaskModeCase{"home from the middle then a key at the start keeps the rest in order", K::emkRegExprEx,
                     "[a-z]+\\d+", "ab12", {"click:3", "home", "type:x", "end", "type:3"},
                     {"ab1|2", "|ab12", "x|ab12", "xab12|", "xab123|"}, 0},
        MaskModeCase{"home from the middle then delete takes the first character", K::emkRegExprEx, "[a-z]+\\d+",
                     "abc12", {"click:2", "home", "del", "del", "end", "type:7"},
                     {"ab|c12", "|abc12", "|bc12", "|c12", "c12|", "c127|"}, 0},
        // Backspace over the last of two forced literals brings it back and leaves the caret between
        // them; a drag back from there selects up to that caret, and the next key works on exactly
        // what was dragged over.
        MaskModeCase{"a digit typed over a drag back from inside a forced pair replaces what was dragged",
                     K::emkRegExprEx, "(\\d'--')*", "",
                     {"type:12", "click:5", "drag:6", "bs", "drag:3", "type:7"},
                     {"1--2--|", "1--2-|-", "1--2-[-|", "1--2-|-", "1--|2-[-", "1--7--|"}, 0},
        MaskModeCase{"backspace over a drag back from inside a forced pair the rest needs is refused",
                     K::emkRegExprEx, "(\\d', ')*", "",
                     {"type:12", "click:5", "drag:6", "bs", "drag:3", "bs"},
                     {"1, 2, |", "1, 2,| ", "1, 2,[ |", "1, 2,| ", "1, |2,[ ", "1, [2,| "}, 1}));

// Each test gets fresh mask properties. The properties pointer points into made, which owns them.
class MaskModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        made = TcxMaskEditProperties::StaticClass()->CreateProperties(nullptr);
        properties = static_cast<TcxCustomMaskEditProperties*>(made.get());
    }
    EditUnits units;
    std::unique_ptr<TcxCustomEditProperties> made;
    TcxCustomMaskEditProperties* properties = nullptr;
};

TEST_F(MaskModeTest, ARegularExpressionWithErrorsRaisesWithEveryErrorOnItsLine)
{
    // Each of these patterns fails to compile. A reference TcxRegExpr collects its errors, which
    // form the expected message.
    for (const char* pattern : {"(\\d", "a{2,1}", "[z-a]|\\"}) {
        SCOPED_TRACE(pattern);
        const QString text = QString::fromUtf8(pattern);
        TcxRegExpr reference;
        EXPECT_THROW(reference.Compile(text), EcxRegExprError);
        // The expected message starts with the localized mask error line, followed by one line per
        // error.
        QStringList expected = {LoadLocalizedString(scxMaskEditRegExprError)};
        for (int i = 0; i < reference.Errors().Count(); ++i) expected << reference.Errors().Items(i).FullMessage();
        // At least one error beyond the header is required, so the comparison cannot pass on the
        // header alone.
        ASSERT_GE(expected.size(), 2);
        // A mode with a null port stands without an editor.
        TcxMaskEditRegExprMode mode(nullptr, properties);
        try {
            mode.SetMask(text);
            ADD_FAILURE() << "no error";
        } catch (const EcxMaskEditError& error) {
            // The lines are joined with CR LF.
            EXPECT_EQ(QString::fromStdString(error.what()), expected.join(QStringLiteral("\r\n")));
        }
        // Nothing compiled: nothing formats and no text is a value.
        EXPECT_EQ(mode.FormatText(QStringLiteral("12"), true), QString());
        // After a failed mask, any non-empty text is invalid, while empty text is still valid.
        EXPECT_FALSE(mode.IsFullValid(QStringLiteral("1")));
        EXPECT_TRUE(mode.IsFullValid(QString()));
    }
}

TEST_F(MaskModeTest, ABlankMaskIsNeverCompiled)
{
    // The mask text is checked empty, all spaces, and mixed whitespace.
    for (const QString& blank : {QString(), QStringLiteral("  "), QStringLiteral("\t\r\n")}) {
        EXPECT_TRUE(IsEmptyMaskText(blank));
        TcxMaskEditRegExprMode mode(nullptr, properties);
        mode.SetMask(blank);
        // A blank mask is kept as the mode's mask text exactly as given, but it is never compiled.
        EXPECT_FALSE(mode.RegExpr().IsCompiled());
        EXPECT_EQ(mode.EditMaskText(), blank);
    }
    // A single non-blank character is enough to make the mask text non-blank.
    EXPECT_FALSE(IsEmptyMaskText(QStringLiteral(" 0")));
}

TEST_F(MaskModeTest, ValuesAndValidityOfEachKind)
{
    struct Row {
        K kind;
        const char* mask;
        bool ignoreBlank;
        const char* text;
        bool valid;
        const char* formatted;
        const char* value;
    };
    // '/' in a standard mask is the date separator: British English makes it '/'.
    const platform::ScopedFormatSettings locale(platform::TFormatSettings::Dot());
    // With ";0;" the value drops the literals and a blank becomes a space: "12/3_" gives "123 ".
    // Ignoring blanks makes an all-blank "__/__" valid but not a half-filled one. A regular
    // expression formats "1x2-3" as "12-3", yet the value keeps the text. The forced mode formats
    // "+12" as "+12-".
    const std::vector<Row> rows = {
        {K::emkStandard, "00/00;0;_", false, "12/34", true, "12/34", "1234"},
        {K::emkStandard, "00/00;0;_", false, "12/3_", false, "12/3_", "123 "},
        {K::emkStandard, "00/00;0;_", false, "__/__", false, "__/__", "    "},
        {K::emkStandard, "00/00;0;_", true, "__/__", true, "__/__", "    "},
        {K::emkStandard, "00/00;0;_", true, "12/3_", false, "12/3_", "123 "},
        {K::emkStandard, "00/00;1;_", false, "12/34", true, "12/34", "12/34"},
        {K::emkRegExpr, "\\d\\d-\\d", false, "12-3", true, "12-3", "12-3"},
        {K::emkRegExpr, "\\d\\d-\\d", false, "12-", false, "12-", "12-"},
        {K::emkRegExpr, "\\d\\d-\\d", true, "12-", true, "12-", "12-"},
        {K::emkRegExpr, "\\d\\d-\\d", false, "1x2-3", false, "12-3", "1x2-3"},
        {K::emkRegExprEx, "'+'\\d\\d'-'\\d", false, "+", true, "+", "+"},
        {K::emkRegExprEx, "'+'\\d\\d'-'\\d", false, "+12", false, "+12-", "+12"},
        {K::emkRegExprEx, "'+'\\d\\d'-'\\d", false, "+12-5", true, "+12-5", "+12-5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mask) + " " + row.text);
        // The setting is made before each row's mode is created.
        properties->SetIgnoreMaskBlank(row.ignoreBlank);
        // A null port: only conversion and validity are used here.
        std::unique_ptr<TcxMaskEditCustomMode> mode = CreateMaskMode(row.kind, nullptr, properties);
        mode->SetMask(QString::fromUtf8(row.mask));
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(mode->IsFullValid(text), row.valid);
        EXPECT_EQ(mode->FormatText(text, true).toStdString(), row.formatted);
        EXPECT_EQ(mode->TextToValue(text, true).toStdString(), row.value);
    }
}

TEST_F(MaskModeTest, TheEmptyTextOfEachKind)
{
    const platform::ScopedFormatSettings locale(platform::TFormatSettings::Dot());
    TcxMaskEditStandardMode standard(nullptr, properties);
    standard.SetMask(QStringLiteral("(000) 000;1;_"));
    // The standard empty text keeps the literals and shows each blank place as a space.
    EXPECT_EQ(standard.EmptyText(), QStringLiteral("(   )    "));
    TcxMaskEditRegExprMode regExpr(nullptr, properties);
    regExpr.SetMask(QStringLiteral("'ab'\\d"));
    // A plain regular expression has no forced text, so its empty text is empty, while the forced
    // mode's empty text is its prefix "ab".
    EXPECT_EQ(regExpr.EmptyText(), QString());
    TcxMaskEditRegExprExMode forced(nullptr, properties);
    forced.SetMask(QStringLiteral("'ab'\\d"));
    EXPECT_EQ(forced.EmptyText(), QStringLiteral("ab"));
    // Without an editor the empty value waits for one.
    EXPECT_TRUE(forced.NeedsEmptyValueUpdate());
}

// A mask given before the editor has its line edit sets the editor's value to the mask's empty
// value once, when the editor asks for it.
TEST_F(MaskModeTest, AnEditorWithoutItsLineEditGetsTheEmptyValueOnce)
{
    struct Row {
        K kind;
        const char* mask;
        const char* empty;
    };
    const Row rows[] = {{K::emkStandard, "00-00;1;_", "  -  "}, {K::emkRegExprEx, "'ab'\\d", "ab"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask);
        MaskModeModelPort port(*properties);
        // Simulates an editor whose line edit does not exist yet.
        port.Window = false;
        std::unique_ptr<TcxMaskEditCustomMode> mode = CreateMaskMode(row.kind, &port, properties);
        port.Mode = mode.get();
        mode->SetMask(QString::fromUtf8(row.mask));
        EXPECT_TRUE(mode->NeedsEmptyValueUpdate());
        // The first call writes the mask's empty value into the editor's edit value and clears the
        // pending flag.
        mode->ApplyPendingEmptyValue();
        EXPECT_EQ(port.EditValue.toStdString(), row.empty);
        EXPECT_FALSE(mode->NeedsEmptyValueUpdate());
        port.EditValue = QStringLiteral("kept");
        // A second call changes nothing, so a value set afterwards survives.
        mode->ApplyPendingEmptyValue();
        EXPECT_EQ(port.EditValue, "kept");
    }
}

// Letters of the pattern are typed as the pattern spells them; ranges keep their case.
TEST_F(MaskModeTest, CaseInsensitiveRegularExpressionTypesThePatternsLetters)
{
    // The case-insensitive setting is read when the mode is made. The strict mode below is made
    // after it is switched off.
    properties->SetCaseInsensitive(true);
    MaskModeModelPort port(*properties);
    TcxMaskEditRegExprMode mode(&port, properties);
    port.Mode = &mode;
    mode.SetMask(QStringLiteral("ab[0-9][a-z]"));
    // The five keys leave four characters: the pattern's letters come out as the pattern spells
    // them, and of the last two keys only a lowercase c remains.
    Press(port, QStringLiteral("type:AB1Cc"));
    EXPECT_EQ(Shown(port), QStringLiteral("ab1c|"));
    // Validity is case-insensitive too, so "AB1c" matches here and fails in the strict mode.
    EXPECT_TRUE(mode.IsFullValid(QStringLiteral("AB1c")));
    properties->SetCaseInsensitive(false);
    TcxMaskEditRegExprMode strict(&port, properties);
    strict.SetMask(QStringLiteral("ab[0-9][a-z]"));
    EXPECT_FALSE(strict.IsFullValid(QStringLiteral("AB1c")));
}

}  // namespace
