#pragma once
// 批量删除商品: deletes the goods selected in the goods list that never took part in business,
// and lists the others with the document that keeps them.

#include "masterdata/goodslist.h"
#include "shell/shell.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarv::masterdata {

class TF_Spxxgl_Dele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Dele(const shell::FormContext& c);

    // The number of goods deleted; `reload` refreshes the list before the result is shown.
    int deleteSelected(const std::vector<BatchDeleteItem>& items, std::function<void()> reload);

    void btnOKClick();
    void btnExitClick();

    QLabel* labCount = nullptr;
    QPlainTextEdit* mResult = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    const foundation::ProgramFolder& folder_;
    std::vector<BatchDeleteItem> items_;
    std::function<void()> reload_;
    int deleted_ = 0;
};

} // namespace tarv::masterdata
