/*
 * Lets the user pick the report template for a sales or purchase print. choosePrintFormat() is the
 * way in: if the setting asks for a choice, it puts the document kind into the session, runs the
 * dialog and clears the kind, and then returns the template name from the session. The dialog
 * finds its captions and templates in a table by that kind. A click writes the chosen template
 * straight into the session, so the result of the dialog is not looked at and leaving by either
 * button keeps the choice.
 */
#include "shell/prinsele.h"

#include "ui/formactions.h"
#include "ui/formkit.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarv::shell {

namespace {

inline constexpr auto formClass = "TF_PrinSele";

// Confirming and leaving both only close: the choice was made on the click.
const std::vector<ui::FormAction<TF_PrinSele>> prinSeleActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_PrinSele::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_PrinSele::btnExitClick},
};

struct Variants {
    const char* kind;
    // Points to the session member that holds the template of this kind, so that the same code
    // reads and writes either one.
    QString foundation::SystemParameters::*global;
    // Captions and templates run in parallel: index 0 to 2 belongs to rPrin1 to rPrin3, and where
    // the template is missing the caption is not read.
    const char* captions[3];
    const char* templates[3]; // nullptr: the radio is hidden
};

const Variants variants[] = {
    {"spxs", &foundation::SystemParameters::salesReportTemplate,
     {"销售单", "销售单(不含售价)", "销售单(含零售价)"}, {"spxs.fr3", "spxs4.fr3", "spxs2.fr3"}},
    {"cgjh", &foundation::SystemParameters::purchaseReportTemplate,
     {"采购进货单", "采购进货单(无进价)", nullptr}, {"cgjh.fr3", "cgjh2.fr3", nullptr}},
};

const Variants* variantsOf(const QString& kind)
{
    for (const Variants& v : variants)
        if (kind == QLatin1String(v.kind)) return &v;
    return nullptr;
}

} // namespace

TF_PrinSele::TF_PrinSele(const FormContext& context)
    : QDialog(context.parent), s_(context.session)
{
    setObjectName(QString::fromLatin1(formClass));
    setWindowTitle(QStringLiteral("选择打印单据样式"));
    Label1 = new QLabel(QStringLiteral("请选择需要的单据样式："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    radios_ = new QButtonGroup(this);
    QRadioButton** boxes[] = {&rPrin1, &rPrin2, &rPrin3};
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    for (int i = 0; i < 3; ++i) {
        *boxes[i] = new QRadioButton(this);
        (*boxes[i])->setObjectName(QStringLiteral("rPrin%1").arg(i + 1));
        radios_->addButton(*boxes[i], i + 1);
        layout->addWidget(*boxes[i]);
    }
    // Only the user's click chooses; setting the radio on activation changes nothing.
    connect(radios_, &QButtonGroup::idClicked, this, &TF_PrinSele::rPrinClick);

    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    layout->addSpacing(8);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    resize(300, 170);

    new ui::FormActions(*this, prinSeleActions);
}

void TF_PrinSele::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_PrinSele::FormActivate()
{
    const Variants* v = variantsOf(s_.printFormatKind);
    if (!v) return;
    QString& global = s_.*(v->global);
    // An empty setting gets the first template here, so one radio is checked and the print has a
    // template even without a click.
    if (global.isEmpty()) global = QString::fromLatin1(v->templates[0]);
    QRadioButton* boxes[] = {rPrin1, rPrin2, rPrin3};
    QRadioButton* current = nullptr;
    for (int i = 0; i < 3; ++i) {
        boxes[i]->setVisible(v->templates[i] != nullptr);
        if (!v->templates[i]) continue;
        boxes[i]->setText(QString::fromUtf8(v->captions[i]));
        // For "cgjh" with "cgjh2.fr3" in the session, rPrin2 becomes current and rPrin3 is hidden.
        if (global == QLatin1String(v->templates[i])) current = boxes[i];
    }
    check(current);
}

void TF_PrinSele::check(QRadioButton* radio)
{
    if (radio) {
        radio->setChecked(true);
        return;
    }
    // A template the settings never give: no variant is shown as chosen.
    radios_->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, hence the switch off and on
    // around this loop; left off, later clicks could check several radios.
    for (QAbstractButton* b : radios_->buttons()) b->setChecked(false);
    radios_->setExclusive(true);
}

void TF_PrinSele::rPrinClick(int radio)
{
    const Variants* v = variantsOf(s_.printFormatKind);
    if (!v || radio < 1 || radio > 3 || !v->templates[radio - 1]) return;
    // The ids start at 1 and the array at 0: with "spxs", radio 2 stores "spxs4.fr3".
    s_.*(v->global) = QString::fromLatin1(v->templates[radio - 1]);
}

void TF_PrinSele::btnOKClick()
{
    accept();
}

void TF_PrinSele::btnExitClick()
{
    reject();
}

QString choosePrintFormat(FormRegistry& forms, const QString& kind)
{
    foundation::Session& s = forms.session();
    const bool sales = kind == QLatin1String("spxs");
    if (!sales && kind != QLatin1String("cgjh")) return {};
    if (foundation::isOn(sales ? s.chooseSalesPrintFormat : s.choosePurchasePrintFormat)) {
        // Opened by the printing forms, not by the menu: the class joins the registry on first use.
        if (!FormRegistry::isRegistered(QString::fromLatin1(formClass)))
            FormRegistry::add(QString::fromLatin1(formClass), [](const FormContext& c) -> QDialog* { return new TF_PrinSele(c); });
        // The form gets only its context, so the kind has to be in the session before exec(); both
        // the activation and each click read it there.
        s.printFormatKind = kind;
        forms.exec(QString::fromLatin1(formClass));
        s.printFormatKind.clear();
    }
    return sales ? s.salesReportTemplate : s.purchaseReportTemplate;
}

} // namespace tarv::shell
