// Window messages without windows. A message is a number with two parameters and a result.
// "Sends" is a direct call of the target's Dispatch (Perform); "posts" goes through the Qt event
// loop as a QEvent that the receiver hands back to Dispatch. Each private message purpose is a
// TMessageKind with a QEvent type of its own, even where two purposes share a number; its number
// is kept beside it so a reader can follow the original numbering.
#pragma once

#include <QEvent>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class QString;

namespace platform {

class TMessageKind;

struct TMessage {
    unsigned Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
    const TMessageKind* Kind = nullptr;  // the private purpose, nullptr for a plain number
};

// One purpose of a private message. Constant-initialised, so kinds may be globals of any unit;
// the event type is registered with Qt on first use.
class TMessageKind {
public:
    constexpr TMessageKind(unsigned number, const char* purpose) : m_number(number), m_purpose(purpose) {}
    TMessageKind(const TMessageKind&) = delete;
    TMessageKind& operator=(const TMessageKind&) = delete;
    unsigned Number() const { return m_number; }
    const char* Purpose() const { return m_purpose; }
    QEvent::Type EventType() const;

private:
    unsigned m_number;
    const char* m_purpose;
    mutable std::atomic<int> m_eventType{0};
};

// Anything that handles messages: a control, a utility window.
class TMessageTarget {
public:
    virtual ~TMessageTarget() = default;
    // Handles the message or passes it on to DefaultHandler.
    virtual void Dispatch(TMessage& message) { DefaultHandler(message); }
    virtual void DefaultHandler(TMessage& message) {}
};

// Sends: the target handles it before the call returns; the result is the message's Result.
std::intptr_t Perform(TMessageTarget& target, unsigned msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
std::intptr_t Perform(TMessageTarget& target, const TMessageKind& kind, std::uintptr_t wParam = 0,
                      std::intptr_t lParam = 0);
inline std::intptr_t SendMessage(TMessageTarget& target, const TMessageKind& kind, std::uintptr_t wParam = 0,
                                 std::intptr_t lParam = 0)
{
    return Perform(target, kind, wParam, lParam);
}

// A posted message on its way through the event loop. It counts as pending for its receiver from
// the post until it is handled or removed (Qt deletes removed events and those of a receiver that
// goes), so that the count never needs a look into the queue.
class TMessageEvent : public QEvent {
public:
    TMessageEvent(QObject* receiver, QEvent::Type type, const TMessage& message);
    ~TMessageEvent() override;
    TMessageEvent(const TMessageEvent&) = delete;
    TMessageEvent& operator=(const TMessageEvent&) = delete;
    // No longer pending: its handling begins.
    void Unpend();
    TMessage Message;

private:
    const QObject* m_receiver;
    bool m_pending = true;
};

// The event type of posted plain-numbered messages.
QEvent::Type PlainMessageEventType();

// Posts: queued to the receiver, which passes it to DeliverPostedMessage from its event().
void PostMessage(QObject* receiver, const TMessageKind& kind, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
void PostMessage(QObject* receiver, unsigned msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
// Removes the pending posts of one purpose to the receiver.
void RemovePostedMessages(QObject* receiver, const TMessageKind& kind);
// How many posts of one purpose wait for the receiver, the one being handled not counted; any
// thread may ask.
int PendingMessageCount(const QObject* receiver, const TMessageKind& kind);
inline bool IsMessagePending(const QObject* receiver, const TMessageKind& kind)
{
    return PendingMessageCount(receiver, kind) > 0;
}
// True when the event was a posted message; it is then dispatched to the target.
bool DeliverPostedMessage(QEvent* event, TMessageTarget& target);

// A utility window (a message-only window): a QObject that receives posted messages and hands
// them to one handler. The handler runs on the event loop, never inside PostMessage.
class TMessageWindow : public TMessageTarget {
public:
    explicit TMessageWindow(std::function<void(TMessage&)> handler);
    ~TMessageWindow() override;
    TMessageWindow(const TMessageWindow&) = delete;
    TMessageWindow& operator=(const TMessageWindow&) = delete;
    QObject* Handle() const;
    void Dispatch(TMessage& message) override;

private:
    class Receiver;
    std::function<void(TMessage&)> m_handler;
    std::unique_ptr<Receiver> m_receiver;
};

// A message number unique to the name for the life of the process (0xC000 to 0xFFFF); the same name,
// in any letter case, gets the same number. 0 when the range is used up.
unsigned RegisterWindowMessage(const QString& name);

// ---- message numbers ------------------------------------------------------------------------

constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_MOVE = 0x0003;
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_ACTIVATE = 0x0006;
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_KILLFOCUS = 0x0008;
constexpr unsigned WM_ENABLE = 0x000A;
constexpr unsigned WM_SETREDRAW = 0x000B;
constexpr unsigned WM_SETTEXT = 0x000C;
constexpr unsigned WM_GETTEXT = 0x000D;
constexpr unsigned WM_GETTEXTLENGTH = 0x000E;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_ERASEBKGND = 0x0014;
constexpr unsigned WM_SYSCOLORCHANGE = 0x0015;
constexpr unsigned WM_SHOWWINDOW = 0x0018;
constexpr unsigned WM_SETTINGCHANGE = 0x001A;
constexpr unsigned WM_ACTIVATEAPP = 0x001C;
constexpr unsigned WM_TIMECHANGE = 0x001E;
constexpr unsigned WM_CANCELMODE = 0x001F;
constexpr unsigned WM_SETCURSOR = 0x0020;
constexpr unsigned WM_MOUSEACTIVATE = 0x0021;
constexpr unsigned WM_WINDOWPOSCHANGING = 0x0046;
constexpr unsigned WM_WINDOWPOSCHANGED = 0x0047;
constexpr unsigned WM_NCCALCSIZE = 0x0083;
constexpr unsigned WM_NCHITTEST = 0x0084;
constexpr unsigned WM_NCPAINT = 0x0085;
constexpr unsigned WM_NCACTIVATE = 0x0086;
constexpr unsigned WM_CONTEXTMENU = 0x007B;
constexpr unsigned WM_GETDLGCODE = 0x0087;
constexpr unsigned WM_NCRBUTTONDOWN = 0x00A4;
constexpr unsigned WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr unsigned WM_NCMBUTTONDOWN = 0x00A7;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_SYSKEYDOWN = 0x0104;
constexpr unsigned WM_SYSKEYUP = 0x0105;
constexpr unsigned WM_SYSCHAR = 0x0106;
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_HSCROLL = 0x0114;
constexpr unsigned WM_VSCROLL = 0x0115;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_MBUTTONUP = 0x0208;
constexpr unsigned WM_MBUTTONDBLCLK = 0x0209;
constexpr unsigned WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_MOUSEHWHEEL = 0x020E;
constexpr unsigned WM_CAPTURECHANGED = 0x0215;
constexpr unsigned WM_MOUSELEAVE = 0x02A3;
constexpr unsigned WM_CUT = 0x0300;
constexpr unsigned WM_COPY = 0x0301;
constexpr unsigned WM_PASTE = 0x0302;
constexpr unsigned WM_CLEAR = 0x0303;
constexpr unsigned WM_UNDO = 0x0304;
constexpr unsigned WM_PRINT = 0x0317;
constexpr unsigned WM_PRINTCLIENT = 0x0318;
constexpr unsigned WM_THEMECHANGED = 0x031A;
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_APP = 0x8000;

// Control notices of the class library (our own numbering above CM_BASE) and notices reflected
// back to a control (CN_BASE + the window message).
constexpr unsigned CM_BASE = 0xB000;
constexpr unsigned CM_ACTIVATE = CM_BASE + 0;
constexpr unsigned CM_DEACTIVATE = CM_BASE + 1;
constexpr unsigned CM_ENABLEDCHANGED = CM_BASE + 2;
constexpr unsigned CM_VISIBLECHANGED = CM_BASE + 3;
constexpr unsigned CM_FONTCHANGED = CM_BASE + 4;
constexpr unsigned CM_COLORCHANGED = CM_BASE + 5;
constexpr unsigned CM_PARENTCOLORCHANGED = CM_BASE + 6;
constexpr unsigned CM_PARENTFONTCHANGED = CM_BASE + 7;
constexpr unsigned CM_TEXTCHANGED = CM_BASE + 8;
constexpr unsigned CM_MOUSEENTER = CM_BASE + 9;
constexpr unsigned CM_MOUSELEAVE = CM_BASE + 10;
constexpr unsigned CM_INVALIDATE = CM_BASE + 11;
constexpr unsigned CM_DESIGNHITTEST = CM_BASE + 12;
constexpr unsigned CM_CTL3DCHANGED = CM_BASE + 13;
constexpr unsigned CM_SYSCOLORCHANGE = CM_BASE + 14;
constexpr unsigned CM_DIALOGKEY = CM_BASE + 15;
constexpr unsigned CM_DIALOGCHAR = CM_BASE + 16;
constexpr unsigned CM_WANTSPECIALKEY = CM_BASE + 17;
constexpr unsigned CM_ENTER = CM_BASE + 18;
constexpr unsigned CM_EXIT = CM_BASE + 19;
constexpr unsigned CM_CANCELMODE = CM_BASE + 20;
constexpr unsigned CM_SHOWINGCHANGED = CM_BASE + 21;
constexpr unsigned CM_HINTSHOW = CM_BASE + 22;
constexpr unsigned CM_BORDERCHANGED = CM_BASE + 23;
constexpr unsigned CM_CHILDKEY = CM_BASE + 24;
constexpr unsigned CM_RELEASE = CM_BASE + 25;
constexpr unsigned CM_MOUSEWHEEL = CM_BASE + 26;
constexpr unsigned CM_SYSFONTCHANGED = CM_BASE + 27;
constexpr unsigned CM_CURSORCHANGED = CM_BASE + 28;
constexpr unsigned CM_TABSTOPCHANGED = CM_BASE + 29;
constexpr unsigned CM_HINTCHANGED = CM_BASE + 30;
constexpr unsigned CM_DRAG = CM_BASE + 31;
constexpr unsigned CN_BASE = 0xBC00;
constexpr unsigned CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr unsigned CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr unsigned CN_CHAR = CN_BASE + WM_CHAR;
constexpr unsigned CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
constexpr unsigned CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
constexpr unsigned CN_CTLCOLOREDIT = CN_BASE + 0x0133;

// Answers to WM_GETDLGCODE: the keys a control wants instead of the dialog manager.
constexpr unsigned DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
                   DLGC_WANTCHARS = 0x0080;

}  // namespace platform
