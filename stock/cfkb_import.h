#pragma once
// The template dialog of the split and the bundle: the goods that have a template of the kind,
// the selected goods' template rows, and on "确定" the template for the typed quantity replaces the
// entry's own lines. The entry page takes the chosen goods and quantity as its header itself:
//
//     auto* dialog = forms.form<TF_Cfkb_Import>("TF_Cfkb_Import");
//     QString goods; double quantity = 0;
//     if (dialog->apply(*findKind("CF"), entry, goods, quantity)) takeHeaderGoods(goods, quantity);

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::foundation {
class DocumentEntry;
struct DocumentKind;
} // namespace tarv::foundation

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class Grid;
} // namespace tarv::ui

namespace tarv::stock {

class TF_Cfkb_Import : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Cfkb_Import(const shell::FormContext& c);
    ~TF_Cfkb_Import() override;

    // Runs modally for the kind's templates; true when a template became the entry's lines, with
    // its goods and the quantity typed.
    bool apply(const foundation::DocumentKind& kind, foundation::DocumentEntry& entry, QString& goods, double& quantity);

    void btnSearch3Click();
    void setCgsp();
    void btn_OK3Click();
    void btn_Export3Click();
    void btn_Exit3Click();

    QLabel* Label7 = nullptr;
    QLineEdit* tKey3 = nullptr;
    QLabel* Label19 = nullptr;
    ui::CurrencyEdit* tsl = nullptr;
    QPushButton* btnSearch3 = nullptr;
    ui::Grid* cxGridView = nullptr; // Q_Cgd3
    QLabel* LMsg = nullptr;
    ui::Grid* cxGrid1View = nullptr; // Q_Cgsp3
    QPushButton* btn_OK3 = nullptr;
    QPushButton* btn_Export3 = nullptr;
    QPushButton* btn_Exit3 = nullptr;
    QWidget* lowerPanel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Cgd3;
    foundation::NamedQuery Q_Cgsp3;
    ui::FormActions* actions_ = nullptr;
    const foundation::DocumentKind* kind_ = nullptr;
    foundation::DocumentEntry* entry_ = nullptr;
    QString goods_;
    double quantity_ = 0;
    bool applied_ = false;
};

} // namespace tarv::stock
