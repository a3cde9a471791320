#pragma once
// The named views of the 3D window: the chooser "3-D Blickwinkel" (preview a view, name the
// camera as a new one, delete one) and the name prompt "Neuer Blickwinkel".

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;
class TGraf3DForm;

namespace korvex::views::ui {

class TGLNeuBlickForm : public QDialog {
    Q_OBJECT
public:
    explicit TGLNeuBlickForm(QWidget* parent = nullptr);
    QLineEdit* Edit1;
};

class TGLAuswahlForm : public QDialog {
    Q_OBJECT
public:
    // `owner`: the 3D window whose camera the views move (nil: the list alone).
    TGLAuswahlForm(TGraf3DForm* owner, QWidget* parent = nullptr);

    std::string SelName;
    QListWidget* LB3DNamen;
    QPushButton *BOK, *BNeu, *BLoeschen, *BAbbrechen, *BHilfe;
    // The name prompt of "Neu" (tests answer it).
    std::function<bool(std::string&)> AskName;

    void RefreshView();
    void BNeuClick();
    void BLoeschenClick();
    void BOKClick();
    void BAbbrechenClick();

    // The dialog's place is kept for the next opening (section "FormPos").
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Fill();
    TGraf3DForm* FOwner;
    bool FSaveAttraktor = false;
};

}  // namespace korvex::views::ui
