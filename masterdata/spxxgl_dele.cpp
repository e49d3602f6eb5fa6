/*
 * Deletes a batch of goods after a confirmation and shows the result lines of the run.
 * deleteSelected() takes the items and a reload callback, then runs the dialog modally. Each press
 * of btnOK hands the remaining items to batchDeleteGoods(), drops the deleted ones from items_ and
 * adds to deleted_, which deleteSelected() returns once the dialog closes.
 */
#include "masterdata/spxxgl_dele.h"

#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

const std::vector<ui::FormAction<TF_Spxxgl_Dele>> deleActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Spxxgl_Dele::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_Dele::btnExitClick},
};

} // namespace

TF_Spxxgl_Dele::TF_Spxxgl_Dele(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), folder_(c.dm.folder())
{
    setObjectName(QStringLiteral("TF_Spxxgl_Dele"));
    setWindowTitle(QStringLiteral("批量删除商品"));
    labCount = new QLabel(this);
    labCount->setObjectName(QStringLiteral("labCount"));
    auto* note = new QLabel(QStringLiteral("已经发生业务的商品不会删除，商品删除之后无法恢复，请确认无误后点击“确认删除”按钮。"), this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: red;"));
    auto* resultBox = new QGroupBox(QStringLiteral("删除结果提示"), this);
    mResult = new QPlainTextEdit(resultBox);
    mResult->setObjectName(QStringLiteral("mResult"));
    mResult->setReadOnly(true);
    (new QVBoxLayout(resultBox))->addWidget(mResult);
    btnOK = ui::actionButton("btnOK", "确认删除(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("选择商品个数："), this));
    count->addWidget(labCount);
    count->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(count);
    layout->addWidget(note);
    layout->addWidget(resultBox, 1);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    resize(520, 400);
    new ui::FormActions(*this, deleActions);
}

int TF_Spxxgl_Dele::deleteSelected(const std::vector<BatchDeleteItem>& items, std::function<void()> reload)
{
    // A copy, because btnOKClick() shortens the list.
    items_ = items;
    reload_ = std::move(reload);
    deleted_ = 0;
    labCount->setText(QString::number(items.size()));
    mResult->clear();
    ui::execModal(*this);
    return deleted_;
}

void TF_Spxxgl_Dele::btnOKClick()
{
    if (!ui::msg().confirm(QStringLiteral("您确定要删除选中商品信息吗！"))) return;
    mResult->clear();
    const BatchDeleteResult r = batchDeleteGoods(db_, folder_, items_);
    for (const QString& line : r.lines) mResult->appendPlainText(line);
    // Summed over the presses: 3 deleted, then 1 more, makes deleteSelected() return 4, though the
    // second notice says 1. Leaving with 退出 does not change the sum.
    deleted_ += r.deleted;
    // What was deleted is gone from the selection: a second press only repeats the refusals.
    std::erase_if(items_, [&r](const BatchDeleteItem& i) {
        // An item stays when a result line starts with its number, so this relies on the wording
        // batchDeleteGoods() gives its lines. The closing space matters: without it goods 10 would
        // match the line of goods 100 and stay listed though deleted.
        return std::none_of(r.lines.begin(), r.lines.end(), [&i](const QString& line) {
            return line.startsWith(QStringLiteral("商品编号：") + i.goodsNo + QLatin1Char(' '));
        });
    });
    labCount->setText(QString::number(items_.size()));
    // An empty callback is skipped, as calling it would throw std::bad_function_call.
    if (reload_) reload_();
    ui::msg().notice(QStringLiteral("成功删除：") + QString::number(r.deleted) + QStringLiteral("  个商品信息。"));
}

void TF_Spxxgl_Dele::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
