#pragma once
// What the whole program shares at run time: who is logged in, the values a form hands to the
// dialog it opens, and the settings as they were at their last load.

#include <QDateTime>
#include <QString>

namespace tarv::foundation {

// Set by the login and the change of operator.
struct OperatorGlobals {
    QString operatorNo;     // a_sn
    QString operatorName;   // a_name
    QString operatorRoleNo; // r_sn; 100001 is the administrator role
    QString currentDbFile;  // the account set's file inside data/
    // gl_fdmc of the ledger rows of the sales and customer returns this program books: the
    // till's "99", so its reports find them; empty in the back office.
    QString ledgerOrigin;
};

// Set by the opener just before a modal dialog, read by the dialog, cleared by the opener after
// it closed (except where a value is handed back).
struct HandOverValues {
    QString formCaller;
    QString formMode;
    QString formDocKind;
    QString formGoodsNo;
    QString formSupplierNo;
    QString formCustomerNo;
    QString formContext;
    QString formKey;
    QString formResult;
    QString formHandOver;
    QString formLinkedDoc;
    QString formReturnedDocNo;
    QString formPayDocNo;
    QString formCallerKind;
    QString formQueryGoodsNo;
    QString printFormatKind;
    QString runMode;
    QString gridLayoutEditing;
    bool closeAllowed = false;
    bool tmpVisible = false;
};

// The settings, copied from the one-row settings tables by loadSystemParameters. A setting holds
// its column's text (flags are tested with isOn); the few numbers are marked.
struct SystemParameters {
    QString productTitle;

    // qvd_company
    QString companyName, companyShortName, companyPhone, companyContact, companyAddress;

    // qvd_xtcs
    QString purchasePriceSource, salesPriceSource, allowEditSalesPrice, allowNegativeStock, useOriginalDocNo;
    QString autoGoodsNo, searchOnEnter, returnOnlySupplierGoods, returnOnlySoldGoods, auditOnSave;
    QString cashBankEnabled;
    int quantityDecimals = 0;
    QString tillPriceEditAllowed, docDateDefault, printLineOrder, warnCustomerPrepayment, allowEditSalesCost;
    QString currencySymbol, tillDisplayBaudRate, purchaseOrdersEnabled, salesOrdersEnabled, fixedCostPrice;
    QString chooseSalesPrintFormat, choosePurchasePrintFormat, gradePricesEnabled, salesDateWithTime;
    QString salesPrintFixedLines, purchasePrintFixedLines, noPrintBeforeSave, printPurchaseDocOnSave;
    QString printSalesDocOnSave, pickOnDoubleClick, barcodeGenMethod, specialPriceGoodsEarnPoints;
    QString tillPaymentDecimals, tillKeepTodaysHeldSales, roundTotalsSeparately, totalDecimals;
    int amountDecimals = 0;
    QString invoiceEnabled, taxIncludedEnabled, stockOutEnabled, stockInEnabled, retailPriceEnabled;
    QString smsOnMemberEvents, defaultTaxRate, transferPriceSource, lineDiscountEnabled, minSalesDiscount;
    QString accumulateRepeatedScan, contractsEnabled, waybillPrintEnabled, multiUnitEnabled, showFirstAuxUnitQty;
    QString purchasePaidDefault, salesReceivedDefault, freightPayerDefault, docPaymentEnabled, docCollectionEnabled;
    QString partnersWarehouseBound, operatorWarehouseBound, salesmanCustomerBound, differenceBalanceMode;
    QString defaultSettlementMode, showCustomerHistory, showSupplierHistory, mobilePayEnabled;
    QString payMerchantId, payApiKey, payAppId;
    // The accounts the tenders are booked to (cs_zhxj, cs_zhyhk, cs_zhwx, cs_zhzfb); empty: "现金".
    QString cashTenderAccount, cardTenderAccount, wechatTenderAccount, alipayTenderAccount;

    // qvd_jfsz
    QString pointsRule, amountPerPoint, referrerBonusPoints, pointsMultiplier, multiPointsFrom, multiPointsTo;
    QString carryPointsRemainder, birthdayPointsMode, birthdayPointsMultiplier, birthdayPointsDays;
    QString memberDayDiscount, isMemberDay;

    // qvd_smscs
    QString smsSignature, smsUser, smsPassword, smsTopUpTemplate, smsConsumptionTemplate;

    // qvd_backup
    int autoBackupHours = 0;
    QString autoBackupEnabled, backupOnExit;

    // Derived at load time.
    bool canSeeCostPrice = false;
    bool canChangeDocDate = false;
    bool canSeeSalesPrice = false;
    bool canEditSalesCost = false;
    QString salesReportTemplate, salesReturnReportTemplate, transferReportTemplate;
    QString purchaseReportTemplate, purchaseReturnReportTemplate;
    QString emailReportDue;
};

// What the engine takes for "now": the real date and time, unless a test fixed them.
struct Clock {
    QDateTime fixed;
    QDateTime now() const { return fixed.isValid() ? fixed : QDateTime::currentDateTime(); }
    QDate date() const { return now().date(); }
    QString today() const { return date().toString(QStringLiteral("yyyy-MM-dd")); }
};

struct Session : OperatorGlobals, HandOverValues, SystemParameters {
    Clock clock;
};

// The program's session; tests make their own and pass it.
Session& session();

// A flag is off when it is empty, exactly "0" or exactly "False"; any other text is on.
bool isOn(const QString& flag);

// The settings that are off only when they say so: exactly "0" or "False"; empty counts as on.
bool isNotOff(const QString& flag);

// The flag is off as isNotOff says, and the columns it
// governs are further limited by the price-view rights: scope "all" needs both, "cj" the cost
// price, "xs" the sales price.
bool isOnWithPriceRight(const SystemParameters& s, const QString& flag, const QString& scope);

} // namespace tarv::foundation
