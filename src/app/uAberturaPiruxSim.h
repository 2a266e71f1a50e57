// TFormAberturaPiruxSim: the program's main window. It shows the header picture and hosts the
// simulator window, borderless, in the rest of its client area.
#pragma once

#include <QSize>
#include <QWidget>

class QFrame;
class QLabel;

namespace app {

class TFormAberturaPiruxSim : public QWidget {
    Q_OBJECT

public:
    // Runs FormCreate, which creates the simulator window (and opens its link).
    explicit TFormAberturaPiruxSim(QWidget* parent = nullptr);
    ~TFormAberturaPiruxSim() override;

    void FormCreate();

    QFrame* PanelTop = nullptr;
    QLabel* Image1 = nullptr;

    static constexpr QSize kOuterSize{690, 540};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitOuterSize();
    bool m_outerSizeFitted = false;
};

}  // namespace app
