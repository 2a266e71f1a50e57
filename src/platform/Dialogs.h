// The small modal dialogs the simulator uses: an input box and a message box. Tests replace them
// with hooks so that no person is needed.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Shows `caption`/`prompt` with `value` as the default text; true and the new text when accepted.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// InputQuery that returns the default when cancelled.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def);
void ShowMessage(const std::string& text);

struct DialogHooks {
    std::function<bool(const std::string& caption, const std::string& prompt, std::string& value)> inputQuery;
    std::function<void(const std::string& text)> showMessage;
};

// Replaces the dialogs while it lives.
class ScopedDialogHooks {
public:
    explicit ScopedDialogHooks(DialogHooks hooks);
    ~ScopedDialogHooks();
    ScopedDialogHooks(const ScopedDialogHooks&) = delete;
    ScopedDialogHooks& operator=(const ScopedDialogHooks&) = delete;

private:
    DialogHooks m_saved;
};

}  // namespace platform
