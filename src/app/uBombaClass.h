// TSimBomba: one simulated dispenser nozzle. LCD displays for value, litres and price, a rolling
// litre totalizer, the "Bc" (nozzle) and "Ab" (flow) toggle buttons, a 50 ms fuelling timer with
// value and litre presets, totalizer edits and the status colour, and the list of finished
// fuellings that the simulator window moves into its fuelling table.
#pragma once

#include "platform/DateUtils.h"

#include <QFrame>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QTimer;
class QToolButton;

namespace widgets {
class TLCD99;
class TOdometer;
}  // namespace widgets
namespace qel {
class TAbastecimento;
class TZimCurrencyEdit;
}  // namespace qel

namespace app {

class TSimBomba : public QFrame {
    Q_OBJECT

public:
    explicit TSimBomba(QWidget* owner);
    ~TSimBomba() override;

    // Published properties.
    bool Arredonda() const { return m_arredonda; }
    void SetArredonda(bool v) { m_arredonda = v; }
    std::string Status() const;  // status letter; also repaints the status colour
    const std::string& Modo() const { return m_modo; }
    void SetModo(const std::string& v);
    bool Liberada() const { return m_liberada; }
    void SetLiberada(bool v);
    long double Vlr() const { return m_vlr; }
    void SetVlr(long double v);
    long double Lts() const { return m_lts; }
    void SetLts(long double v);
    long double Prc() const { return m_prc; }
    void SetPrc(long double v);
    long double PresetValor() const { return m_presetValor; }
    void SetPresetValor(long double v) { m_presetValor = v; }
    long double PresetLitro() const { return m_presetLitro; }
    void SetPresetLitro(long double v) { m_presetLitro = v; }
    int VirgPu() const { return m_virgPu; }
    void SetVirgPu(int v) { m_virgPu = v; }
    int VirgLt() const { return m_virgLt; }
    void SetVirgLt(int v) { m_virgLt = v; }
    long double Fator() const { return m_fator; }
    void SetFator(long double v);
    bool EmErro() const;
    void SetEmErro(bool v);
    const std::string& Identificador() const { return m_identificador; }
    void SetIdentificador(const std::string& v) { m_identificador = v; }
    double QuantidadeIncremento() const { return m_quantidadeIncremento; }
    void SetQuantidadeIncremento(double v) { m_quantidadeIncremento = v; }
    bool ControlarDuracaoAbas() const { return m_controlarDuracaoAbas; }
    void SetControlarDuracaoAbas(bool v);

    // Operations.
    void Block();                 // release withdrawn directly (commands B and Z with "B")
    void NozzleClick();           // after "Bc" toggled
    void FuelTimerTick();         // the 50 ms fuelling tick
    void ErrorBoxClick();         // after "Simular Erro" toggled
    void DisplayPanelDblClick();  // the totalizer dialog

    // Other fields, in their order.
    platform::TDateTime FlowStart = 0;
    uint32_t StartOdometer = 0;
    int PumpNumber = 0;
    std::deque<std::unique_ptr<qel::TAbastecimento>> Finished;  // oldest first

    // Child controls (owned through Qt parents).
    QFrame* DisplayPanel = nullptr;
    widgets::TLCD99* ValueLcd = nullptr;
    widgets::TLCD99* LitreLcd = nullptr;
    widgets::TLCD99* PriceLcd = nullptr;
    widgets::TLCD99* MillionsLcd = nullptr;
    widgets::TOdometer* TotalOdometer = nullptr;
    QFrame* BottomPanel = nullptr;
    qel::TZimCurrencyEdit* LitreTotalEdit = nullptr;
    qel::TZimCurrencyEdit* AmountTotalEdit = nullptr;
    qel::TZimCurrencyEdit* FactorEdit = nullptr;
    QToolButton* NozzleButton = nullptr;  // "Bc"
    QToolButton* FlowButton = nullptr;    // "Ab"
    QTimer* FlowTimer = nullptr;
    QLabel* NumberLabel = nullptr;
    QCheckBox* ErrorBox = nullptr;  // "Simular Erro"

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutChildren();  // the aligned children follow the panel's size
    void HangUp();          // "Bc" goes up and its click runs
    void AddToTotals();     // the hang-up's totals, counter and millions display
    void QueueFinished();   // the finished-fuelling record
    void SetCounter(long double litreTotal);

    bool m_arredonda = false;
    std::string m_modo;
    bool m_liberada = false;
    long double m_vlr = 0, m_lts = 0, m_prc = 0;
    long double m_presetValor = 0, m_presetLitro = 0;
    int m_virgPu = 3, m_virgLt = 3;
    long double m_fator = 0;
    std::string m_identificador;
    double m_quantidadeIncremento = 0.034;
    bool m_controlarDuracaoAbas = false;
};

// The length of x formatted with "#0.00".
int TwoDecimalTextLength(long double x);

}  // namespace app
