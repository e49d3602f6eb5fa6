// The widgets every list and document form is built from, on a fresh program folder in a
// temporary directory. `gallery --grab out.png` saves a picture of the window and exits.
#include "foundation/db/datamodule.h"
#include "foundation/schema/schema.h"
#include "foundation/services/defaults.h"
#include "tools/gallery/galleryform.h"
#include "ui/application.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/listkit/records.h"
#include "ui/listkit/tips.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace tarv;

namespace {

// The parent owns the box; the object name is what style rules and findChild can address it by.
QComboBox* combo(const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype grabAt = args.indexOf(QStringLiteral("--grab"));
    // Index 0 is the program's own name, so a real option is found above it. If --grab comes last,
    // value() gives an empty string and the gallery simply stays open.
    const QString grabFile = grabAt > 0 ? args.value(grabAt + 1) : QString();

    // Locals are destroyed in reverse order. Declared before the data module, the temporary folder
    // is deleted only after the databases in it are closed.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    foundation::ProgramFolder folder(home.path());
    // The order matters: the folder is filled first, then the data module is created on it, then
    // the databases are prepared, and only then is the module made global.
    folder.prepare(foundation::defaultAssetsDir());
    foundation::TF_DataModule dm(folder);
    dm.DataModuleCreate();
    foundation::prepareDatabases(dm);
    foundation::setDataModule(&dm);
    foundation::Db& db = dm.ADOConn;

    // There is no login here, so the operator is filled in by hand. The default customer is read
    // from the database, which must be prepared by then.
    foundation::Session s;
    s.operatorNo = QStringLiteral("100001");
    s.operatorName = QStringLiteral("admin");
    s.operatorRoleNo = QStringLiteral("100001");
    s.formCustomerNo = foundation::getDefaultCustomerNo(db);

    // The window owns the widgets below, directly or through their parents. Declared after the
    // session and the data module, it is gone before them.
    QWidget window;
    window.setWindowTitle(QStringLiteral("gallery"));
    auto* tree = new ui::GoodsClassTree(&window);
    tree->setObjectName(QStringLiteral("tvClass"));
    tree->load(db);

    auto* filters = new QGroupBox(&window);
    auto* form = new QFormLayout(filters);
    auto* period = new ui::PeriodBox(filters);
    auto* tKey = new ui::KeyBox(filters);
    tKey->setObjectName(QStringLiteral("tKey"));
    tKey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    QComboBox* comCk = combo("comCk", filters);
    QComboBox* comAdmin = combo("comAdmin", filters);
    QComboBox* comUser = combo("comUser", filters);
    QComboBox* comJsfs = combo("comJsfs", filters);
    ui::fillWarehouseCombo(*comCk, db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                           QStringLiteral("id"), {}, QString::fromUtf8(ui::allWarehousesCaption));
    ui::fillOperatorCombo(*comAdmin, db, s, QStringLiteral("所有操作员"));
    ui::fillStaffCombo(*comUser, db, s, QStringLiteral("u_xs"), QStringLiteral("所有经办人"));
    ui::fillSettlementCombo(*comJsfs, QStringLiteral("xs"));
    // Filled boxes have nothing chosen until the form chooses, as a list form does on activation.
    for (QComboBox* box : {comCk, comAdmin, comUser, comJsfs}) box->setCurrentIndex(0);
    auto* btnTip = new QPushButton(QStringLiteral("TF_Tips"), filters);
    btnTip->setObjectName(QStringLiteral("btnTip"));
    auto* chosen = new QLabel(filters);

    form->addRow(QStringLiteral("查询时间："), period);
    form->addRow(QStringLiteral("供货商/单据号："), tKey);
    form->addRow(QStringLiteral("仓库："), comCk);
    form->addRow(QStringLiteral("操作员："), comAdmin);
    form->addRow(QStringLiteral("经办人："), comUser);
    form->addRow(QStringLiteral("结算方式："), comJsfs);
    form->addRow(btnTip, chosen);

    // What a list would bind for its period and the keys its combos hand on.
    const auto showChoice = [=] {
        // The lambda copies pointers, not values, so it reads the boxes as they are at the moment
        // of the call.
        const ui::PeriodBounds b = period->bounds();
        // Passing all five texts to one arg call fills the places in a single pass, so a percent
        // sign inside a value is not taken for another place.
        chosen->setText(QStringLiteral("%1 .. %2 | %3 | %4 | %5")
                            .arg(b.from, b.to, ui::getCxComboCode(*comCk, comCk->currentIndex()),
                                 ui::getCxComboCode(*comUser, comUser->currentIndex()), tree->selectedSn()));
    };
    // The connections are made after the boxes were filled and set to their first entry, so that
    // work does not run showChoice over and over. The single call below writes the first text.
    QObject::connect(period, &ui::PeriodBox::periodChosen, chosen, showChoice);
    QObject::connect(comCk, &QComboBox::currentIndexChanged, chosen, showChoice);
    QObject::connect(comUser, &QComboBox::currentIndexChanged, chosen, showChoice);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, chosen, showChoice);
    QObject::connect(btnTip, &QPushButton::clicked, &window,
                     [] { ui::showTip(QStringLiteral("商品信息已成功保存！\r\n\r\n现在可以继续添加新的商品。")); });
    showChoice();

    auto* right = new QVBoxLayout;
    right->addWidget(filters);
    // A list form of the shape the forms take: its column and action tables.
    for (int i = 1; i <= 30; ++i)
        foundation::execSql(db, "INSERT INTO qvd_goods (g_sn, g_name, g_jj, g_sj, g_lsj, g_kc) VALUES (?, ?, ?, ?, ?, ?)",
                            {QStringLiteral("1000%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("样品%1").arg(i), i * 1.5, i * 2.25,
                             i * 2.5, i % 7 - 2});
    // These are set before the window is shown, because the list form applies the session in its
    // showEvent; set later, they would wait for the next show.
    s.amountDecimals = 2;
    s.quantityDecimals = 2;
    s.canSeeCostPrice = s.canSeeSalesPrice = true;
    // The sample goods above must be in the table by now, since the form's constructor runs the
    // query. Number 7 becomes 10000007 with a stock of 7 % 7 - 2 = -2, so the rows include
    // negative and zero stock.
    auto* list = new gallery::TF_Gallery(db, s, &window);
    // The chosen goods number goes to the same label as the filter texts and replaces them until a
    // filter changes again.
    QObject::connect(list, &gallery::TF_Gallery::chosen, chosen, [chosen](const QString& goods) { chosen->setText(goods); });
    right->addWidget(list, 1);
    QObject::connect(tKey, &QLineEdit::textChanged, list, [list](const QString& text) {
        list->grid().setFilter(text, {QStringLiteral("g_sn"), QStringLiteral("g_name")});
    });
    right->addStretch();

    auto* layout = new QHBoxLayout(&window);
    // The stretch factors 1 and 3 give the tree about a quarter of the width.
    layout->addWidget(tree, 1);
    layout->addLayout(right, 3);
    window.resize(900, 420);
    window.show();
    tKey->setFocus();

    if (!grabFile.isEmpty()) {
        // The timer fires inside app.exec() below, which gives the window 300 milliseconds to be
        // laid out and painted. Capturing by reference is possible because main's locals live
        // until exec has returned. A picture that cannot be saved ends the program with 1.
        QTimer::singleShot(300, &window, [&] {
            const bool saved = window.grab().save(grabFile);
            app.exit(saved ? 0 : 1);
        });
    }
    const int rc = app.exec();
    // The global pointer does not own the module, so it is cleared before dm is destroyed at the
    // end of main.
    foundation::setDataModule(nullptr);
    return rc;
}
