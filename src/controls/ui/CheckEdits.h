#pragma once
// Check box, integer and coordinate fields, string panel, switch-type combo, IP field,
// comment memos and the coupling data-type groups as widgets over controls/SmallControls.h.

#include "controls/SmallControls.h"
#include "controls/ui/ControlsKorvex.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <vector>

class TChickBox : public korvex::controls::ChickBoxModel, public QCheckBox {
public:
    explicit TChickBox(QWidget* parent = nullptr);
    void Show() override;
};

// A text field bound to a text model (TEditInt, TEdit_INT, TEdit_my).
template <class Model>
class TextFieldWidget : public Model, public QLineEdit {
public:
    explicit TextFieldWidget(QWidget* parent = nullptr) : QLineEdit(parent) {
        QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { this->SetText(korvex::ui::Ss(t)); });
    }
    void Show() override {
        setEnabled(this->Enabled());
        if (text() != korvex::ui::Qs(this->Text())) setText(korvex::ui::Qs(this->Text()));
    }
};

class TEditInt : public TextFieldWidget<korvex::controls::EditIntModel> {
public:
    using TextFieldWidget::TextFieldWidget;
};
class TEdit_INT : public TextFieldWidget<korvex::controls::Edit_INTModel> {
public:
    using TextFieldWidget::TextFieldWidget;
};
class TEdit_my : public TextFieldWidget<korvex::controls::Edit_myModel> {
public:
    using TextFieldWidget::TextFieldWidget;
};

class TLabelInt : public korvex::controls::EditIntModel, public QLabel {
public:
    explicit TLabelInt(QWidget* parent = nullptr) : QLabel(parent) {}
    void Show() override { setText(korvex::ui::Qs(Text())); }
};

class TStringPanel : public korvex::controls::StringPanelModel, public QFrame {
public:
    explicit TStringPanel(QWidget* parent = nullptr);
    void Show() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* FLabel;
    QLineEdit* FEdit;
    QAction* FPropose;
};

class TTypComboBox : public korvex::controls::TypComboBoxModel, public QFrame {
public:
    explicit TTypComboBox(QWidget* parent = nullptr);
    void Show() override;

private:
    QLabel* FLabel;
    QComboBox* FCombo;
};

// "!ccc.ccc.ccc.ccc;1; ": leaving the field removes the blanks.
class TMaskEditIpAdr : public QLineEdit {
public:
    explicit TMaskEditIpAdr(QWidget* parent = nullptr);
    std::string TcpIpAdr() const { return korvex::controls::TcpIpAdrText(korvex::ui::Ss(text())); }

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

class TComMemo : public korvex::controls::ComMemoModel, public QPlainTextEdit {
public:
    explicit TComMemo(QWidget* parent = nullptr);
    void Show() override;
};

// The comment memo of property forms: read with its own line breaks, shown wrapped and at
// least 1.6 lines high.
class TKommMemo : public TComMemo {
public:
    using TComMemo::TComMemo;
    void DoBeforeGetData();
    void DoAfterSetData();
    int LastKommSize = 0;
};

class TElemKomMemo : public TComMemo {
public:
    using TComMemo::TComMemo;
};

// The data-type groups of the RSLinx, CoDeSys and Omron couplings (items from the form).
class TDataTypeRadioGroup : public korvex::controls::DataTypeRadioGroupModel, public QGroupBox {
public:
    explicit TDataTypeRadioGroup(QWidget* parent = nullptr) : QGroupBox(parent) {}
    void SetItems(const std::vector<std::string>& items);
    void Show() override;

private:
    std::vector<QRadioButton*> FButtons;
};
class TRadioGroupRsl : public TDataTypeRadioGroup {
public:
    using TDataTypeRadioGroup::TDataTypeRadioGroup;
};
class TRadioGroupCds : public TDataTypeRadioGroup {
public:
    using TDataTypeRadioGroup::TDataTypeRadioGroup;
};
class TRadioGroupOmr : public TDataTypeRadioGroup {
public:
    using TDataTypeRadioGroup::TDataTypeRadioGroup;
};
