#pragma once
// How a stored document of a kind prints (DocumentKind::print): the report variables its header
// gives, the statement of its lines and, for the kinds a list shows by number, its template.
// foundation/services/printing.h fills a report from these; the entries are in kindprints.cpp.

#include "foundation/services/session.h"

#include <vector>

namespace tarv::foundation {

struct PrintVariable {
    const char* name;
    const char* column;
    bool costPrice = false; // printed as the settings show a cost price
};

enum class PrintPartner { None, Supplier, Customer, CustomerWithNote };
// The customer's debt before and after the document: the balance as it is, or moved by the
// document while it is not in the balance yet.
enum class PrintDebt { None, Balance, ByStatus };
// A variable that comes from elsewhere than the header row.
enum class PrintExtra {
    None,
    Title,             // "title": the kind's name
    LendingName,       // "djName": 借货, or 还货 for a lending's return
    TransferSaleValue, // "yf": the lines at the goods' preset sale price, in capital money words
};

struct DocumentPrint {
    const char* kind; // what setPrintVariables and the template chooser know it by: "cgjh"
    bool clears;      // the report's own variables go first
    // The header row by number (one '?'); the inner joins leave out a document whose warehouse,
    // employee or goods is gone. nullptr: the kind's header with its warehouse's and employee's names.
    const char* header = nullptr;
    std::vector<PrintVariable> vars;
    PrintPartner partner = PrintPartner::None;
    bool negatedCapitals = false; // customer returns are stored negative but printed positive
    PrintDebt debt = PrintDebt::None;
    PrintExtra extra = PrintExtra::None;
    const char* costPrices = nullptr; // the lines' field of a cost price

    // The filtered lines of one document (one '?' for its number), aliased b for the line and d
    // for its goods, without an order.
    const char* lines = nullptr;
    const char* lineOrder = nullptr; // a fixed order; nullptr: the print order setting
    // The setting of fixed lines per page; the scratch rows follow the kind's line table.
    QString SystemParameters::*fixedLines = nullptr;
    // What getPrintLinesSql knows the lines by when not by the prefix: a lending's and its
    // return's, whose numbers differ.
    const char* linesKey = nullptr;

    // The template a stored document is shown on from a list by its number (setting or file);
    // neither: it is not shown by number.
    QString SystemParameters::*storedTemplate = nullptr;
    const char* storedTemplateFile = nullptr;
    bool choosesTemplate = false; // the chooser is offered under `kind` first
};

} // namespace tarv::foundation
