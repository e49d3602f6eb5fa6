#pragma once
// The tip of the day: one usage tip of qvd_mryt at a time, paged forwards and backwards, the one
// shown last remembered so the next day starts with another.

#include "shell/formregistry.h"
#include "ui/formkit.h"

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tarv::shell {

struct Tip {
    qint64 id = 0;
    QString text;
};

// The tip an activation shows: a tip marked shown today stays, else the next one in turn.
std::optional<Tip> tipToShow(foundation::Db& db, const QString& today);
// The following (preceding) tip by id, wrapping round at the end.
std::optional<Tip> nextTip(foundation::Db& db, qint64 shownId);
std::optional<Tip> previousTip(foundation::Db& db, qint64 shownId);
// Marks the tip as the one shown last, today, and stores the start-up switch, in one transaction.
void markTipShown(foundation::Db& db, qint64 id, const QString& today, bool showAtStart);
bool tipShownAtStart(foundation::Db& db);
void setTipShownAtStart(foundation::Db& db, bool on);

class TF_Mryt : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Mryt(const FormContext& context);

    void FormActivate() override;
    void btnNextClick();
    void btnPriorClick();
    void btnExitClick();

    QLabel* Image1 = nullptr;
    QLabel* labTip = nullptr;
    QCheckBox* chkStart = nullptr;
    QPushButton* btnPrior = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnExit = nullptr;

    qint64 shownId() const { return shownId_; }
    void done(int result) override;

private:
    void showTip(const std::optional<Tip>& tip);

    foundation::Db& db_;
    foundation::Session& s_;
    qint64 shownId_ = 0;
};

} // namespace tarv::shell
