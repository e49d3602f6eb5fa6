#!/usr/bin/env python3
"""Writes the print templates the programs ship in assets/report/ (report/<name>.rpt.json).

    python3 tools/report-templates/make_templates.py            # rewrites assets/report/
    python3 tools/report-templates/make_templates.py --out DIR  # somewhere else
    python3 tools/report-templates/make_templates.py --samples DIR
        # also one <name>.data.json per template for tools/report-render, filled with
        # made-up values, to look at a layout: report-render t.rpt.json t.data.json t-%1.png

The layouts share their building blocks: the document head (company, title, partner and
document facts), the line table whose columns scale to the paper, the totals row, the money
block with amounts in capitals, signatures and page numbers. A template is edited by changing
its entry below and running the script again; the files are the program's, the script only
keeps them consistent. Sizes are millimetres, fonts points.
"""

import argparse
import json
import os
import re

FAMILY = "DejaVu Sans"  # Chinese falls through to Noto Sans CJK SC
LINES = "frxDBDataset1"  # the dataset every document template reads its lines from

MONEY = "#,0.00"
QTY = "#,0.##"
RATE = "0.##"

HEAD_FILL = "#e6e6e6"

PLACEHOLDER = re.compile(r"\[([^\[\]]+)\]")


# --------------------------------------------------------------------------------------------
# Objects and bands


def text(x, y, w, h, t, size=None, bold=False, align=None, valign=None, frame=None,
         pattern=None, wrap=False, fill=None, underline=False):
    o = {"type": "text", "x": r(x), "y": r(y), "width": r(w), "height": r(h), "text": t}
    font = {}
    if size:
        font["size"] = size
    if bold:
        font["bold"] = True
    if underline:
        font["underline"] = True
    if font:
        o["font"] = font
    if align:
        o["align"] = align
    if valign:
        o["valign"] = valign
    if frame:
        o["frame"] = frame
    if pattern:
        o["pattern"] = pattern
    if wrap:
        o["wrap"] = True
    if fill:
        o["fill"] = fill
    return o


def line(x, y, x2, y2, width=None):
    o = {"type": "line", "x": r(x), "y": r(y), "x2": r(x2), "y2": r(y2)}
    if width:
        o["lineWidth"] = width
    return o


def rect(x, y, w, h, width=None):
    o = {"type": "rect", "x": r(x), "y": r(y), "width": r(w), "height": r(h), "frame": True}
    if width:
        o["lineWidth"] = width
    return o


def barcode(x, y, w, h, data, symbology):
    return {"type": "barcode", "x": r(x), "y": r(y), "width": r(w), "height": r(h),
            "symbology": symbology, "text": data}


def band(kind, height, objects, dataset=None, group=None, columns=None, column_width=None,
         column_gap=None):
    b = {"kind": kind, "height": r(height)}
    if dataset:
        b["dataset"] = dataset
    if group:
        b["group"] = group
    if columns:
        b["columns"] = columns
    if column_width:
        b["columnWidth"] = r(column_width)
    if column_gap:
        b["columnGap"] = r(column_gap)
    b["objects"] = objects
    return b


def r(v):
    v = round(v, 2)
    return int(v) if v == int(v) else v


class Paper:
    def __init__(self, width, height, landscape=False, margins=(10, 10, 10, 10), size=9):
        self.width, self.height, self.landscape = width, height, landscape
        self.margins = margins
        self.size = size
        self.roll = False

    @property
    def printable(self):
        across = self.height if self.landscape else self.width
        return across - self.margins[0] - self.margins[2]

    def template(self, bands):
        page = {"width": self.width, "height": self.height}
        if self.landscape:
            page["landscape"] = True
        if self.roll:
            page["roll"] = True
        page["margins"] = list(self.margins)
        return {"page": page, "font": {"family": FAMILY, "size": self.size}, "bands": bands}


A4 = Paper(210, 297)
A4_WIDE = Paper(210, 297, landscape=True, size=8.5)
A5_WIDE = Paper(148, 210, landscape=True)


# --------------------------------------------------------------------------------------------
# Columns: caption, placeholder, relative width, kind. Widths scale to the printable width,
# so a variant that leaves columns out hands their room to the others.

KIND_PATTERN = {"qty": QTY, "money": MONEY, "price": MONEY, "rate": RATE}
KIND_ALIGN = {"qty": "right", "money": "right", "price": "right", "rate": "right", "center": "center"}
PRICED = ("price", "money")


class Col:
    def __init__(self, caption, value, weight, kind="text", total=False):
        self.caption, self.value, self.weight, self.kind, self.total = caption, value, weight, kind, total

    def field(self, dataset):
        return "[%s.%s]" % (dataset, self.value) if re.fullmatch(r"\w+", self.value) else self.value


def col(caption, value, weight, kind="text", total=False):
    return Col(caption, value, weight, kind, total)


# The narrowest a column of figures may be, in mm: the report draws a figure that does not fit
# in a smaller font, down to 4 pt, and at 4 pt ten places before the point take 14.2 mm (bold,
# as totals print, 15.5 mm); a rate or percentage with four places and a sign 8 mm.
MIN_WIDTH = {"qty": 14.5, "money": 14.5, "price": 14.5, "rate": 9}
MIN_TOTAL_WIDTH = 16


def min_width(c):
    if c.kind not in MIN_WIDTH:
        return 0
    return max(MIN_WIDTH[c.kind], MIN_TOTAL_WIDTH if c.total else 0)


def layout_columns(cols, width):
    """Widths by weight, except that a column of figures keeps at least its minimum."""
    fixed = {}
    while True:
        free = [c for c in cols if id(c) not in fixed]
        room = width - sum(fixed.values())
        scale = room / sum(c.weight for c in free) if free else 0
        narrow = [c for c in free if c.weight * scale < min_width(c)]
        if not narrow:
            break
        for c in narrow:
            fixed[id(c)] = min_width(c)
    x, placed = 0.0, []
    for c in cols:
        w = fixed.get(id(c), c.weight * scale)
        placed.append((c, x, w))
        x += w
    return placed


def column_header(placed, height=7, size=None):
    return band("columnHeader", height, [
        text(x, 0, w, height, c.caption, size=size, bold=True, align="center", frame=True, fill=HEAD_FILL)
        for c, x, w in placed])


def rows(placed, dataset, height=6, size=None, framed=True):
    objects = []
    for c, x, w in placed:
        objects.append(text(x, 0, w, height, c.field(dataset), size=size, frame=framed or None,
                            align=KIND_ALIGN.get(c.kind), pattern=KIND_PATTERN.get(c.kind)))
    return band("masterData", height, objects, dataset=dataset)


def totals_row(placed, dataset, height=6.5, label="合计", size=None):
    """The sums under their columns, the label in the cells before the first sum."""
    objects = []
    first = next((i for i, (c, _, _) in enumerate(placed) if c.total), len(placed))
    label_w = sum(w for _, _, w in placed[:first])
    if label_w > 0:
        objects.append(text(0, 0, label_w, height, label, size=size, bold=True, align="center", frame=True))
    for c, x, w in placed[first:]:
        t = "[SUM(%s.%s)]" % (dataset, c.value) if c.total else ""
        objects.append(text(x, 0, w, height, t, size=size, bold=True, frame=True,
                            align="right", pattern=KIND_PATTERN.get(c.kind) if c.total else None))
    return objects


# --------------------------------------------------------------------------------------------
# Shared blocks


def grid_rows(items, y, width, row_h=5.5, units=6, size=None):
    """Rows of facts in a grid of `units` equal parts: each item (text, span[, pattern])."""
    objects = []
    unit = width / units
    for row in items:
        x = 0.0
        for item in row:
            t, span = item[0], item[1]
            pattern = item[2] if len(item) > 2 else None
            if t:
                objects.append(text(x, y, span * unit, row_h, t, size=size, pattern=pattern))
            x += span * unit
        y += row_h
    return objects, y


def page_footer(width, size=8):
    return band("pageFooter", 6, [
        text(0, 1, width / 3, 5, "打印时间：[Date] [Time]", size=size),
        text(width / 3, 1, width / 3, 5, "第[Page]页 共[TotalPages]页", size=size, align="center"),
    ])


def spaced(title):
    """Document titles are set with a blank between the characters, as printed forms are."""
    return " ".join(title) if len(title) <= 6 else title


def title_block(width, title, company="[comName]", contact=True, title_size=15):
    objects, y = [], 0
    if company:
        objects.append(text(0, 0, width, 8, company, size=16, bold=True, align="center"))
        y = 8
        if contact:
            objects.append(text(0, y, width, 4.5, "地址：[comAddress]　电话：[comTele]", size=8, align="center"))
            y += 4.5
    objects.append(text(0, y + 0.5, width, 8.5, title, size=title_size, bold=True, align="center"))
    objects.append(line(width / 2 - 30, y + 9.2, width / 2 + 30, y + 9.2, 0.4))
    return objects, y + 11


def signatures(names, y, width, size=None, height=6):
    """Signature places share the line by what they hold: a filled-in name needs more room."""
    weights = [len(PLACEHOLDER.sub("", n)) + 5 * len(PLACEHOLDER.findall(n)) + 4 for n in names]
    scale = width / sum(weights)
    out, x = [], 0.0
    for n, wt in zip(names, weights):
        out.append(text(x, y, wt * scale, height, n, size=size))
        x += wt * scale
    return out


# --------------------------------------------------------------------------------------------
# Documents: A4 portrait, the lines of frxDBDataset1.


class Doc:
    def __init__(self, title, head, cols, money=(), capitals=(), note=(), signs=(), company="[comName]",
                 contact=True, extra_title=None, lines_caption=None, paper=A4):
        self.title, self.head, self.cols = title, head, cols
        self.money, self.capitals, self.note, self.signs = money, capitals, note, signs
        self.company, self.contact = company, contact
        self.extra_title = extra_title  # facts of a header goods (split, bundle), above the lines
        self.lines_caption = lines_caption
        self.paper = paper


def document(d, priced=True, leave_out=()):
    """Without prices (`priced` False) price and amount columns, totals and money facts go."""
    paper = d.paper
    width = paper.printable
    cols = [c for c in d.cols if (priced or c.kind not in PRICED) and c.value not in leave_out]
    placed = layout_columns(cols, width)

    objects, y = title_block(width, spaced(d.title), d.company, d.contact)
    head, y = grid_rows(d.head, y + 1, width)
    objects += head
    if d.extra_title:
        items = [[it for it in row if priced or not (len(it) > 3 and it[3])] for row in d.extra_title]
        box_top = y + 1
        extra, y = grid_rows(items, box_top + 0.5, width, row_h=5.5)
        objects.append(rect(0, box_top, width, y - box_top + 0.5))
        objects += extra
        y += 1
    if d.lines_caption:
        objects.append(text(0, y, width, 5.5, d.lines_caption, bold=True))
        y += 5.5
    bands = [band("reportTitle", y + 1, objects), column_header(placed), rows(placed, LINES)]

    summary = totals_row(placed, LINES)
    sy = 6.5 + 1
    facts = []
    if priced:
        facts += list(d.money)
        facts += list(d.capitals)
    facts += list(d.note)
    fact_objects, sy = grid_rows(facts, sy, width)
    summary += fact_objects
    if d.signs:
        summary += signatures(d.signs, sy + 3, width)
        sy += 3 + 6
    bands.append(band("summary", sy + 1, summary))
    bands.append(page_footer(width))
    return paper.template(bands)


def no(caption="序号"):
    return col(caption, "[Line]", 7, "center")


def goods_cols(with_gg=True, colour=False, unit=True, name_weight=44):
    c = [no(), col("商品编号", "g_sn", 22), col("商品名称", "g_name", name_weight)]
    if with_gg:
        c.append(col("规格型号", "gg_name", 20))
    if colour:
        c.append(col("颜色", "color_name", 12))
    if unit:
        c.append(col("单位", "dw_name", 9, "center"))
    return c


def supplier_head(kind_wh="收货仓库", number="[%s.gl_djh]" % LINES, date="日期"):
    return [
        [("供货商：[ghsName]", 3), (kind_wh + "：[ckName]", 1.5), ("单号：" + number, 1.5)],
        [("联系人：[ghsLxr]", 1.5), ("电话：[ghsTele]", 1.5), ("经办人：[uName]", 1.5), (date + "：[jhDate]", 1.5)],
        [("地址：[ghsAddress]", 3), ("结算账户：[Kmmc]", 1.5), ("原始单号：[gldjh2]", 1.5)],
    ]


def customer_head(kind_wh="出货仓库", number="[%s.gl_djh]" % LINES, invoice=True, source=True):
    third = [("地址：[khAddress]", 3)]
    if source:
        third.append(("原始单号：[gldjh2]", 1.5))
    if invoice:
        third.append(("发票号：[fpno]", 1.5))
    return [
        [("客户：[khName]", 3), (kind_wh + "：[ckName]", 1.5), ("单号：" + number, 1.5)],
        [("联系人：[khLxr]", 1.5), ("电话：[khTele]", 1.5), ("经办人：[uName]", 1.5), ("日期：[jhDate]", 1.5)],
        third,
    ]


def money_item(t, span=2):
    return (t, span, MONEY)


NOTE = [[("备注：[Note]", 6)]]


def purchase_docs():
    receipt_cols = goods_cols() + [
        col("数量", "jh_sl", 15, "qty", True), col("单价", "jh_dj", 17, "price"),
        col("折扣", "jh_dzl", 10, "rate"), col("金额", "jh_zje", 22, "money", True), col("备注", "jh_bz", 24)]
    cgjh = Doc("采购进货单",
               supplier_head() + [[("发票号：[fpno]", 3)]],
               receipt_cols,
               money=[[money_item("应付金额：[xxyf]"), money_item("实付金额：[xxsf]"), money_item("优惠金额：[xxyh]")],
                      [money_item("运费：[yunfei]"), money_item("包装费：[baozfei]")]],
               capitals=[[("应付金额（大写）：[yf]", 3), ("实付金额（大写）：[sf]", 3)]],
               note=NOTE,
               signs=["制单：[aName]", "经办人：[uName]", "审核：[checker]", "审核日期：[chkrq]", "供货商签字："])
    cgjh.head[0][2] = ("单号：[%s.j_sn]" % LINES, 1.5)  # receipt lines carry their number as j_sn

    return_cols = goods_cols() + [
        col("数量", "th_sl", 15, "qty", True), col("单价", "th_dj", 17, "price"),
        col("折扣", "th_dzl", 10, "rate"), col("金额", "th_zje", 22, "money", True), col("备注", "th_bz", 24)]
    cgth_head = supplier_head(kind_wh="退货仓库")
    cgth_head[2] = [("地址：[ghsAddress]", 3), ("结算账户：[Kmmc]", 3)]
    cgth = Doc("采购退货单", cgth_head, return_cols,
               capitals=[[("应退金额（大写）：[yf]", 3), ("实退金额（大写）：[sf]", 3)]],
               note=NOTE,
               signs=["经办人：[uName]", "审核：[checker]", "审核日期：[chkrq]", "供货商签字："])

    order_cols = goods_cols() + [
        col("数量", "jh_sl", 15, "qty", True), col("单价", "jh_dj", 17, "price"),
        col("折扣", "jh_dzl", 10, "rate"), col("金额", "jh_zje", 22, "money", True), col("备注", "jh_bz", 24)]
    cgd = Doc("采购订单", supplier_head(date="订货日期"), order_cols,
              money=[[money_item("应付金额：[xxyf]"), money_item("预付金额：[xxsf]")]],
              capitals=[[("应付金额（大写）：[yf]", 3), ("预付金额（大写）：[sf]", 3)]],
              note=NOTE,
              signs=["制单：[aName]", "经办人：[uName]", "审核：[checker]", "审核日期：[chkrq]", "供货商确认："])

    cgrk = Doc("商品入库单",
               [[("供货商：[ghsName]", 3), ("收货仓库：[ckName]", 1.5), ("单号：[%s.gl_djh]" % LINES, 1.5)],
                [("联系人：[ghsLxr]", 1.5), ("电话：[ghsTele]", 1.5), ("经办人：[uName]", 1.5), ("日期：[jhDate]", 1.5)],
                [("地址：[ghsAddress]", 6)]],
               # The barcode, receipt number and delivery date take the width their texts need.
               [no(), col("商品编号", "g_sn", 20), col("商品名称", "g_name", 35), col("规格型号", "gg_name", 16),
                col("颜色", "color_name", 10), col("单位", "dw_name", 9, "center"),
                col("商品条码", "g_sptm", 30), col("入库数量", "rk_sl", 13, "qty", True),
                col("进货单号", "j_sn", 28), col("交货日期", "t_jhrq", 22, "center")],
               note=NOTE, signs=["经办人：[uName]", "仓库签收：", "审核："])
    return {"cgjh": (cgjh, True), "cgjh2": (cgjh, False), "cgth": (cgth, True), "cgth2": (cgth, False),
            "cgd": (cgd, True), "cgd2": (cgd, False), "cgrk": (cgrk, True)}


def sales_docs():
    def sale_cols(prefix, price_field, retail):
        c = goods_cols() + [col("数量", prefix + "_sl", 15, "qty", True)]
        if retail:
            c.append(col("零售价", prefix + "_lsj", 16, "price"))
        c += [col("单价", price_field, 17, "price"), col("金额", prefix + "_zje", 22, "money", True),
              col("备注", prefix + "_bz", 22)]
        return c

    sale_money = [[money_item("应收金额：[xxyf]"), money_item("实收金额：[xxsf]"), money_item("优惠金额：[xxyh]")],
                  [money_item("运费：[yunfei]"), money_item("包装费：[baozfei]"), ("结算账户：[Kmmc]", 2)],
                  [money_item("上次欠款：[khqk]"), money_item("累计欠款：[ljqkje]")]]
    sale_caps = [[("应收金额（大写）：[yf]", 3), ("实收金额（大写）：[sf]", 3)]]
    sale_signs = ["制单：[aName]", "经办人：[uName]", "审核：[checker]", "送货人：", "客户签收："]
    note = [[("备注：[Note]", 6)], [("客户备注：[khNote]", 6)]]

    out = {}
    for name, retail in (("spxs", False), ("spxs2", True)):
        out[name] = (Doc("商品销售单", customer_head(), sale_cols("ls", "sj", retail),
                         money=sale_money, capitals=sale_caps, note=note, signs=sale_signs), True)
    out["spxs4"] = (out["spxs"][0], False)

    ret_money = [[("结算账户：[Kmmc]", 2), money_item("上次欠款：[khqk]"), money_item("累计欠款：[ljqkje]")]]
    ret_caps = [[("应退金额（大写）：[yf]", 3), ("实退金额（大写）：[sf]", 3)]]
    for name, retail in (("xsth", False), ("xsth2", True)):
        c = goods_cols() + [col("数量", "th_sl", 15, "qty", True)]
        if retail:
            c.append(col("零售价", "th_lsj", 16, "price"))
        c += [col("单价", "th_dj", 17, "price"), col("折扣", "th_dzl", 10, "rate"),
              col("金额", "th_zje", 22, "money", True), col("备注", "th_bz", 22)]
        out[name] = (Doc("销售退货单", customer_head(kind_wh="退货仓库", invoice=False, source=False), c,
                         money=ret_money, capitals=ret_caps, note=NOTE,
                         signs=["经办人：[uName]", "审核：[checker]", "审核日期：[chkrq]", "客户签字："]), True)
    out["xsth4"] = (out["xsth"][0], False)

    xshh_cols = [no(), col("商品名称", "g_name", 40), col("商品编号", "g_sn", 22), col("单位", "dw_name", 9, "center"),
                 col("规格型号", "gg_name", 18), col("颜色", "color_name", 11),
                 col("换出价", "ls_dj", 16, "price"), col("换出数", "ls_sl", 14, "qty", True),
                 col("退回价", "ls_dj2", 16, "price"), col("退回数", "ls_sl2", 14, "qty", True),
                 col("总计金额", "ls_zje", 21, "money", True)]
    out["xshh"] = (Doc("商品换货单", customer_head(invoice=False), xshh_cols,
                       money=[[money_item("应收金额：[xxyf]"), money_item("实收金额：[xxsf]")],
                              [money_item("上次欠款：[khqk]"), money_item("累计欠款：[ljqkje]")]],
                       capitals=sale_caps, note=note,
                       signs=["制单：[aName]", "经办人：[uName]", "审核：[checker]", "客户签字："]), True)

    order = Doc("销售订单", customer_head(invoice=False), sale_cols("ls", "sj", False),
                money=[[money_item("应收金额：[xxyf]"), money_item("预收金额：[xxsf]"), ("结算账户：[Kmmc]", 2)],
                       [money_item("当前欠款：[khqk]")]],
                capitals=[[("应收金额（大写）：[yf]", 3), ("预收金额（大写）：[sf]", 3)]],
                note=note, signs=["制单：[aName]", "经办人：[uName]", "审核：[checker]", "客户确认："])
    out["xsd"] = (order, True)
    out["xsd2"] = (order, False)

    spck = Doc("商品出库单",
               [[("客户：[khName]", 3), ("出货仓库：[ckName]", 1.5), ("单号：[%s.gl_djh]" % LINES, 1.5)],
                [("联系人：[khLxr]", 1.5), ("电话：[khTele]", 1.5), ("经办人：[uName]", 1.5), ("开单日期：[jhDate]", 1.5)],
                [("地址：[khAddress]", 6)],
                [("发货单位：[comName]　地址：[comAddress]　联系电话：[comTele]", 6)]],
               [no(), col("商品名称", "g_name", 38), col("商品编号", "g_sn", 22), col("单位", "dw_name", 9, "center"),
                col("规格型号", "gg_name", 20), col("颜色", "color_name", 12), col("数量", "ck_sl", 15, "qty", True),
                col("销售单号", "gl_djh2", 30), col("交货日期", "t_jhrq", 18, "center")],
               note=NOTE, signs=["操作员：[%s.a_name]" % LINES, "审核：[chkName]", "收货人："], contact=False)
    out["spck"] = (spck, True)
    return out


def stock_docs():
    out = {}
    for name, price, caption in (("kcdbd", "db_dj", "单价"), ("kcdbd2", "db_sj", "售价")):
        out[name] = (Doc("库存调拨单",
                         [[("调出仓库：[ckOut]", 2), ("调入仓库：[ckIn]", 2), ("单号：[%s.gl_djh]" % LINES, 2)],
                          [("经办人：[uName]", 2), ("调拨日期：[jhDate]", 2)]],
                         goods_cols(colour=True) + [
                             col("数量", "db_sl", 15, "qty", True), col(caption, price, 17, "price"),
                             col("金额", "db_zje", 22, "money", True)],
                         capitals=[[("按预设售价合计（大写）：[yf]", 6)]],
                         note=NOTE, signs=["经办人：[uName]", "调出仓库签字：", "调入仓库签字：", "审核："]), True)

    bsby = Doc("[title]",
               [[("仓库：[ckName]", 2), ("日期：[jhDate]", 2), ("单号：[%s.gl_djh]" % LINES, 2)],
                [("经办人：[uName]", 2), ("制单：[aName]", 2)]],
               goods_cols(colour=True, name_weight=40) + [
                   col("数量", "sl", 15, "qty", True), col("单价", "dj", 17, "price"),
                   col("金额", "zje", 22, "money", True), col("备注", "dnote", 22)],
               note=[[("备注：[dNote]", 6)]], signs=["制单：[aName]", "经办人：[uName]", "审核："])
    out["bsby"] = (bsby, True)
    out["bsby2"] = (bsby, False)

    for name, what, prefix, lines_caption, wh in (
            ("cfd", "商品拆分单", "cf", "拆分成以下商品：", "入库仓库"),
            ("kbd", "商品捆绑单", "kb", "由以下商品捆绑而成：", "出库仓库")):
        header_goods = "拆分商品" if prefix == "cf" else "捆绑商品"
        d = Doc(what,
                [[("仓库：[ckName]", 2), ("日期：[jhDate]", 2), ("单号：[%s.gl_djh]" % LINES, 2)],
                 [("经办人：[uName]", 2), ("制单：[aName]", 2)]],
                goods_cols(colour=True, name_weight=38) + [
                    col(wh, "ck_name", 20), col("数量", prefix + "_sl", 15, "qty", True),
                    col("单价", prefix + "_dj", 17, "price"), col("金额", prefix + "_zje", 22, "money", True)],
                note=[[("备注：[cfNote]", 6)]], signs=["制单：[aName]", "经办人：[uName]", "审核："],
                extra_title=[[(header_goods + "：[gName]", 3), ("编号：[gSn]", 1.5), ("单位：[dwName]", 1.5)],
                             [("规格：[ggName]", 1.5), ("颜色：[colorName]", 1.5), ("数量：[cfSl]", 1, QTY),
                              # the cost as the form shows it, in the settings' places
                              ("成本价：[cfCbj]", 1, None, True), ("金额：[cfZje]", 1, MONEY, True)]],
                lines_caption=lines_caption)
        out[name] = (d, True)
        out[name + "2"] = (d, False)

    out["kcpdd"] = (Doc("库存盘点单",
                        [[("单号：[%s.gl_djh]" % LINES, 3), ("盘点日期：[jhDate]", 3)]],
                        goods_cols(name_weight=40) + [
                            col("商品条码", "g_sptm", 24), col("账面数量", "kc_sl", 15, "qty", True),
                            col("盘点数量", "pd_sl", 15, "qty", True), col("差异数量", "cysl", 15, "qty", True),
                            col("盘点人", "a_name", 14, "center")],
                        note=NOTE, signs=["盘点人：", "复核：", "审核："]), True)

    out["khjh"] = (Doc("客户[djName]单",
                       customer_head(kind_wh="仓库", invoice=False, source=False),
                       goods_cols(colour=True, name_weight=38) + [
                           col("数量", "jh_sl", 15, "qty", True), col("单价", "jh_dj", 16, "price"),
                           col("金额", "jh_zje", 20, "money", True), col("押金", "jh_yj", 17, "money", True),
                           col("租金", "jh_zj", 15, "money", True)],
                       note=NOTE, signs=["经办人：[uName]", "审核：", "客户签字："]), True)
    return out


def pos_slip_document():
    """A till receipt shown on A4 in the back office: header columns come with every line."""
    width = A4.printable
    objects, y = title_block(width, "[sTitle]", company=None)
    head, y = grid_rows([
        [("单号：[%s.gl_djh]" % LINES, 2), ("日期：[%s.pos_xsrq]" % LINES, 2), ("收银员：[%s.a_name]" % LINES, 2)],
        [("会员：[hyname]", 2), ("卡号：[hybh]", 2), ("手机：[hymobile]", 2)]], y + 1, width)
    objects += head
    cols = [no(), col("商品编号", "g_sn", 24), col("商品名称", "g_name", 56), col("单价", "pos_dj", 18, "price"),
            col("折扣", "pos_dzl", 11, "rate"), col("折后价", "zhdj", 18, "price"),
            col("数量", "pos_sl", 16, "qty", True), col("金额", "pos_zje", 22, "money", True)]
    placed = layout_columns(cols, width)
    summary = totals_row(placed, LINES)
    L = LINES
    facts, sy = grid_rows([
        [money_item("应收金额：[%s.pos_yfje]" % L), money_item("实收金额：[%s.pos_sfje]" % L),
         money_item("找零：[%s.pos_zlje]" % L)],
        [money_item("现金：[%s.pos_xj]" % L), money_item("储值卡：[%s.pos_czk]" % L),
         money_item("银行卡：[%s.pos_yhk]" % L)],
        [money_item("代金券：[%s.pos_djq]" % L), money_item("微信：[%s.pos_wxje]" % L),
         money_item("支付宝：[%s.pos_zfbje]" % L)],
        [money_item("抹零：[%s.pos_mlje]" % L), money_item("会员余额：[hyye]"), ("会员积分：[hyjf]", 2, QTY)],
        [("应收金额（大写）：[yf]", 3), ("实收金额（大写）：[sf]", 3)],
        [("备注：[%s.pos_note]" % L, 6)]], 7.5, width)
    summary += facts
    summary += signatures(["收银员：[%s.a_name]" % L, "顾客签字："], sy + 3, width)
    return A4.template([band("reportTitle", y + 1, objects), column_header(placed), rows(placed, LINES),
                        band("summary", sy + 10, summary), page_footer(width)])


# --------------------------------------------------------------------------------------------
# Lists and statements: the rows of the form's query under the dataset name it binds.


class Listing:
    def __init__(self, title, dataset, cols, info=None, paper=A4, group=None, after=None, signs=None,
                 count=True):
        self.title, self.dataset, self.cols = title, dataset, cols
        self.info = info  # the period or filter line under the title
        self.paper = paper
        self.group = group  # (group text, header text)
        self.after = after  # facts under the totals: rows of (text, span[, pattern])
        self.signs = signs
        self.count = count


PERIOD = "统计日期：[date1] 至 [date2]"


def listing(s):
    paper = s.paper
    width = paper.printable
    size = paper.size
    placed = layout_columns(s.cols, width)
    objects = [text(0, 0, width, 9, s.title, size=15, bold=True, align="center")]
    y = 10
    if s.info:
        infos = s.info if isinstance(s.info, list) else [s.info]
        for info in infos:
            objects.append(text(0, y, width, 5.5, info))
            y += 5.5
    bands = [band("reportTitle", y + 1.5, objects), column_header(placed, height=6.5, size=size)]
    if s.group:
        key, caption = s.group
        bands.append(band("groupHeader", 6.5, [text(0, 0, width, 6.5, caption, bold=True, frame="lrb")],
                          dataset=s.dataset, group=key))
    bands.append(rows(placed, s.dataset, height=5.5, size=size))
    summary = []
    sy = 0
    if any(c.total for c in s.cols):
        summary += totals_row(placed, s.dataset, height=6, size=size)
        sy = 6
    if s.count:
        summary.append(text(0, sy + 1, width / 3, 5.5, "记录数：[COUNT(%s)]" % s.dataset))
        sy += 6.5
    if s.after:
        facts, sy = grid_rows(s.after, sy + 1, width)
        summary += facts
    if s.signs:
        summary += signatures(s.signs, sy + 4, width)
        sy += 10
    bands.append(band("summary", sy + 1, summary))
    bands.append(page_footer(width))
    return paper.template(bands)


def c(caption, value, weight, kind="text", total=None):
    """A list column; money and quantity columns total unless told otherwise."""
    if total is None:
        total = kind in ("money", "qty")
    return Col(caption, value, weight, kind, total)


def lists():
    L = {}
    wide = A4_WIDE
    L["jthmxb"] = Listing("采购进退货明细表", "jthmxb", [
        c("开单日期", "gl_kdrq", 20, "center"), c("单据号", "gl_djh", 25), c("供货商名称", "ghs_name", 32),
        c("商品编号", "g_sn", 20), c("商品名称", "g_name", 36), c("规格型号", "gg_name", 16),
        c("单位", "dw_name", 8, "center"), c("单价", "gl_dj", 15, "price"), c("数量", "gl_sl", 14, "qty"),
        c("金额", "gl_je", 18, "money"), c("税额", "gl_taxje", 15, "money"), c("总金额", "gl_zje", 19, "money"),
        c("仓库", "ck_name", 16), c("经办人", "u_name", 13)], PERIOD, wide)

    def statement(title, party, party_field, kind_field, receivable, received):
        return Listing(title, None, [
            c("日期", "rq", 20, "center"), c(party, party_field, 36), c("单据号", "djh", 26),
            c("类型", kind_field, 18), c(receivable, "yfje", 20, "money"), c(received, "sfje", 20, "money"),
            c("优惠金额", "yhje", 18, "money"), c("回款金额", "hkje", 18, "money"), c("欠款金额", "wfje", 20, "money"),
            c("经办人", "u_name", 14), c("操作员", "a_name", 14), c("备注", "dnote", 34)], PERIOD, wide,
            after=[[("承前期欠款累计欠款：[sLjjeAll]", 3, MONEY)]],
            signs=["对账单位（签章）：", "经办人：", "我方（签章）："])

    L["ghsdzd"] = statement("[bTitle]", "供货商名称", "ghs_name", "zflx", "应付金额", "实付金额")
    L["ghsdzd"].dataset = "ghsdzd"
    L["ghsdzd"].cols[7].caption = "付款金额"
    L["khdzd"] = statement("[bTitle]", "客户名称", "kh_name", "fktype", "应收金额", "实收金额")
    L["khdzd"].dataset = "khdzd"

    L["khdzmxb"] = Listing("客户对账明细表", "khdzmxb", [
        c("销售日期", "gl_kdrq", 20, "center"), c("单据号", "gl_djh", 25), c("商品编号", "g_sn", 20),
        c("商品名称", "g_name", 40), c("规格型号", "gg_name", 18), c("单位", "dw_name", 8, "center"),
        c("单价", "gl_dj", 15, "price"), c("数量", "gl_sl", 14, "qty"), c("金额", "gl_je", 18, "money"),
        c("税额", "gl_taxje", 15, "money"), c("总金额", "gl_zje", 19, "money"), c("仓库", "ck_name", 16),
        c("经办人", "u_name", 13), c("备注", "gl_bz", 24)],
        ["客户：[khName]　联系人：[khLxr]　电话：[khTele]　地址：[khAddress]",
         "对账月份：[title]　" + PERIOD], wide, signs=["客户（签章）：", "经办人：", "我方（签章）："])

    L["xsthmxb"] = Listing("商品销售退货明细表", "xsthmxb", [
        c("开单日期", "gl_kdrq", 20, "center"), c("单据号", "gl_djh", 25), c("客户名称", "ghs_name", 30),
        c("商品编号", "g_sn", 19), c("商品名称", "g_name", 34), c("单位", "dw_name", 8, "center"),
        c("单价", "gl_dj", 15, "price"), c("数量", "gl_sl", 13, "qty"), c("金额", "gl_je", 17, "money"),
        c("税额", "gl_taxje", 14, "money"), c("总金额", "gl_zje", 18, "money"), c("总成本", "gl_zcb", 17, "money"),
        c("毛利", "lr", 16, "money"), c("毛利率%", "lrl", 12, "rate", False), c("仓库", "ck_name", 15),
        c("经办人", "u_name", 12)], PERIOD, wide)

    L["xsdjcxdjb"] = Listing("商品销售单据表", "xsdjcxdjb", [
        c("单据号", "gl_djh", 26), c("开单日期", "rq", 20, "center"), c("客户名称", "kh_name", 36),
        c("仓库名称", "ck_name", 18), c("单据类型", "gtype", 16), c("应收金额", "yfje", 20, "money"),
        c("实收金额", "sfje", 20, "money"), c("优惠金额", "yhje", 17, "money"), c("回款金额", "hkje", 17, "money"),
        c("欠款金额", "wfje", 19, "money"), c("经办人", "u_name", 14), c("操作员", "a_name", 14),
        c("备注", "dnote", 30)], PERIOD, wide)

    L["xsdjcxhzb"] = Listing("商品销售汇总表", "xsdjcxhzb", [
        c("商品编号", "g_sn", 22), c("商品名称", "g_name", 46), c("商品类别", "gc_name", 22),
        c("规格型号", "gg_name", 20), c("颜色", "color_name", 12), c("单位", "dw_name", 9, "center"),
        c("数量", "sl", 17, "qty"), c("金额", "je", 21, "money"), c("税额", "taxje", 18, "money"),
        c("总金额", "zje", 22, "money"), c("库存数量", "g_kc", 17, "qty", False)], PERIOD, wide)

    L["kccx"] = Listing("库存查询表", LINES, [
        c("商品编号", "g_sn", 22), c("商品名称", "g_name", 44), c("商品类别", "gc_name", 20),
        c("规格型号", "gg_name", 18), c("单位", "dw_name", 9, "center"), c("当前库存", "kcsl", 16, "qty"),
        c("帐面库存", "kczsl", 16, "qty"), c("成本均价", "cbjj", 16, "price"), c("库存总值", "kczje", 20, "money"),
        c("预设售价", "g_sj", 16, "price"), c("售价总值", "xszje", 20, "money"), c("生产厂商", "g_sccs", 24),
        c("备注", "g_bz", 20)], "仓库：[ckName]", wide)

    for side in ("ysk", "yfk"):
        customer = side == "ysk"
        party = "客户" if customer else "供货商"
        name_field = "kh_name" if customer else "ghs_name"
        due, done = ("应收", "已收") if customer else ("应付", "已付")
        how = "收款方式" if customer else "付款方式"
        ds = side + "mxb"
        header = "%s：[%s.%s]（[%s.k_ghskh]）" % (party, ds, name_field, ds)
        if customer:
            header += "　电话：[%s.kh_tele]　地址：[%s.kh_address]" % (ds, ds)
        L[ds] = Listing(("应收" if customer else "应付") + "款明细表", ds, [
            c("开单日期", "k_rq", 20, "center"), c("单据号", "gl_djh", 26), c("单据类型", "k_djtxt", 22),
            c(how, "k_fkfs", 18), c("期初" + due, "k_qcje", 20, "money"), c("本期" + due, "k_yfje", 20, "money"),
            c("本期" + done, "k_sfje", 20, "money"), c("期末" + due, "k_ljje", 20, "money", False),
            c("经办人", "u_name", 14), c("备注", "k_note", 40)], PERIOD, wide,
            group=("[%s.k_ghskh]" % ds, header))
        hz = side + "glhzb"
        cols = [c(party + "编号", "k_ghskh", 18), c(party + "名称", name_field, 46)]
        if customer:
            cols.append(c("联系电话", "kh_tele", 24))
        cols += [c("期初" + due, "qcje", 22, "money"), c("本期" + due, "yfje", 22, "money"),
                 c("本期" + done, "sfje", 22, "money"), c("期末" + due, "wfje", 22, "money")]
        L[hz] = Listing(("应收" if customer else "应付") + "款汇总表", hz, cols, PERIOD)

    for name, title, party, field, how, amount in (
            ("ysksk", "收款登记表", "客户名称", "kh_name", "收款方式", "收款金额"),
            ("yfkfk", "付款登记表", "供货商名称", "ghs_name", "付款方式", "付款金额")):
        L[name] = Listing(title, name, [
            c("发生日期", "k_rq", 20, "center"), c("单据编号", "gl_djh", 30), c(party, field, 36),
            c(how, "k_fkfs", 18), c(amount, "k_sfje", 22, "money"), c("经办人", "u_name", 15),
            c("操作员", "a_name", 15), c("备注", "k_note", 34)], PERIOD)

    journal_cols = [
        c("日期", "xj_rq", 20, "center"), c("单据号", "gl_djh", 26), c("单据类型", "xj_dlx", 24),
        c("发生金额", "xj_je", 20, "money"), c("账户名称", "xj_kmmc", 20), c("往来单位", "ghs_name", 32),
        c("经办人", "u_name", 14), c("操作员", "a_name", 14), c("备注", "xj_note", 30)]
    L["xjyhdsh"] = Listing("待审核现金银行单据表", "xjyhdsh", journal_cols, PERIOD, wide)
    detail = list(journal_cols)
    detail.insert(4, c("累计余额", "xj_ljje", 20, "money", False))
    L["xjyhmxb"] = Listing("现金银行明细表", "xjyhmxb", detail, PERIOD, wide,
                           group=("[xjyhmxb.xj_kmmc]", "账户：[xjyhmxb.xj_kmmc]"))
    L["xjyhhzb"] = Listing("现金银行汇总表", "xjyhhzb", [
        c("账户名称", "xj_kmmc", 60), c("发生金额", "sfje", 40, "money"),
        c("累计余额", "ljje", 40, "money")], PERIOD)

    expense_cols = [
        c("单据号", "gl_djh", 26), c("日期", "fy_rq", 20, "center"), c("收支", "fy_sc", 10, "center"),
        c("费用类型", "fy_lx", 24), c("金额", "fy_je", 20, "money"), c("部门", "de_name", 18),
        c("账户名称", "fy_kmmc", 20), c("经办人", "u_name", 14), c("操作员", "a_name", 14), c("备注", "fy_note", 36)]
    L["fyjsrdsh"] = Listing("待审核费用及收入单据表", "fyjsrdsh", expense_cols, PERIOD, wide)
    L["fyjsrmxb"] = Listing("费用及收入明细表", "fyjsrmxb", expense_cols, PERIOD, wide)
    L["fyjsrhzb"] = Listing("费用及收入汇总表", "fyjsrhzb", [
        c("部门名称", "de_name", 30), c("项目名称", "fy_lx", 34), c("总金额", "fyje", 26, "money"),
        c("附加说明", "fy_note", 60)], PERIOD)

    L["gdzc"] = Listing("固定资产登记表", LINES, [
        c("资产编号", "zc_bh", 20), c("资产名称", "zc_mc", 34), c("发生日期", "zc_rq", 20, "center"),
        c("资产类别", "zc_lx", 18), c("单位", "zc_dw", 9, "center"), c("规格型号", "zc_ggxh", 18),
        c("金额", "zc_je", 20, "money"), c("使用部门", "zc_bm", 18), c("折旧月数", "zc_zjys", 12, "center"),
        c("内部分类", "zc_nbfl", 16), c("供应商", "zc_ghs", 26), c("经办人", "u_name", 13),
        c("附加说明", "zc_note", 30)], PERIOD, wide)

    for side, party, field in (("xs", "客户", "kh_name"), ("cg", "供货商", "ghs_name")):
        what = "销售" if side == "xs" else "进货"
        mx, hz = "fp%smxb" % side, "fp%shzb" % side
        L[mx] = Listing(what + "发票明细表", mx, [
            c(party + "编号", "fp_ghskh", 17), c(party + "名称", field, 34), c("开单日期", "fp_rq", 20, "center"),
            c("单据号", "gl_djh", 26), c("单据类型", "fp_djtxt", 18), c("发票号码", "fp_no", 22),
            c("期初应开", "fp_qcje", 19, "money"), c("本期应开", "fp_yfje", 19, "money"),
            c("本期已开", "fp_kpje", 19, "money"), c("期末应开", "fp_ljje", 19, "money", False),
            c("开票日期", "fp_kprq", 20, "center"), c("经办人", "u_name", 13), c("备注", "fp_note", 24)], PERIOD, wide)
        L[hz] = Listing(what + "发票汇总表", hz, [
            c(party + "编号", "fp_ghskh", 20), c(party + "名称", field, 50), c("期初应开", "qcje", 24, "money"),
            c("本期应开", "yfje", 24, "money"), c("本期已开", "kpje", 24, "money"),
            c("期末应开", "wfje", 24, "money")], PERIOD)

    L["hyxx"] = Listing("会员资料表", "frxDBDataset4", [
        c("会员编号", "hy_bh", 20), c("会员姓名", "hy_name", 20), c("状态", "status", 11, "center"),
        c("性别", "hy_sex", 8, "center"), c("会员级别", "hl_name", 16), c("优惠方式", "hh_name", 16),
        c("加入日期", "hy_jrrq", 20, "center"), c("失效日期", "hy_dqrq", 20, "center"),
        c("会员积分", "hy_jf", 16, "qty", False), c("累计消费", "hy_zje", 19, "money"),
        c("卡内金额", "hy_zhje", 19, "money"), c("移动电话", "hy_mobile", 24), c("会员生日", "hy_sr", 20, "center"),
        c("联系地址", "hy_address", 40)], None, wide)
    L["hyxs"] = Listing("会员消费明细表", "hyxs", [
        c("消费日期", "xsrq", 30, "center"), c("会员卡号", "hy_bh", 20), c("会员姓名", "hy_name", 18),
        c("单据号", "gl_djh", 26), c("应付金额", "yfje", 18, "money"), c("实付金额", "sfje", 18, "money"),
        c("现金", "pos_xj", 16, "money"), c("储值卡", "pos_czk", 16, "money"), c("信用卡", "pos_yhk", 16, "money"),
        c("代金券", "pos_djq", 15, "money"), c("微信", "pos_wxje", 16, "money"),
        c("支付宝", "pos_zfbje", 16, "money"), c("找零", "pos_zlje", 14, "money"),
        c("抹零", "pos_mlje", 12, "money")], PERIOD, wide)
    L["hyxfb"] = Listing("会员储值续费明细表", "hyxfb", [
        c("交费日期", "xf_rq", 30, "center"), c("会员卡号", "hy_bh", 20), c("会员姓名", "hy_name", 18),
        c("续费金额", "xf_je", 18, "money"), c("实际存入", "sjje", 18, "money"), c("现金", "xf_xj", 16, "money"),
        c("银行卡", "xf_xyk", 16, "money"), c("微信", "xf_wxje", 16, "money"), c("支付宝", "xf_zfbje", 16, "money"),
        c("找零", "xf_zlje", 14, "money"), c("续费类别", "xf_zt", 20), c("续费单号", "gl_djh", 26),
        c("备注", "xf_note", 26)], PERIOD, wide)
    L["hysr"] = Listing("[title]", "hysr", [
        c("会员编号", "hy_bh", 20), c("会员姓名", "hy_name", 20), c("出生日期", "hy_sr", 20, "center"),
        c("性别", "hy_sex", 9, "center"), c("联系电话", "hy_tele", 24), c("手机", "hy_mobile", 24),
        c("联系地址", "hy_address", 46), c("备注", "hy_note", 28)])

    # Ten columns of sums beside a full date and time: the sheet's narrower margins make the room.
    L["poslsz"] = Listing("POS销售单据流水表", "frxDBDataset3", [
        c("销售日期", "pos_xsrq", 34, "center"), c("单据号", "gl_djh", 23), c("会员卡号", "hy_bh", 16),
        c("会员名称", "hy_name", 17), c("总金额", "pos_sfje", 18, "money"), c("现金", "pos_xj", 16, "money"),
        c("储值卡", "pos_czk", 16, "money"), c("银行卡", "pos_yhk", 16, "money"), c("兑金券", "pos_djq", 15, "money"),
        c("抹零", "pos_mlje", 13, "money"), c("微信", "pos_wxje", 16, "money"), c("支付宝", "pos_zfbje", 16, "money"),
        c("优惠金额", "pos_yhzkje", 16, "money"), c("找零", "pos_zlje", 14, "money"), c("收银员", "a_name", 18),
        c("经办人", "u_name", 17)], PERIOD, Paper(210, 297, landscape=True, margins=(6, 10, 6, 10), size=8.5))
    L["posmxb"] = Listing("POS销售商品明细表", "frxDBDataset4", [
        c("销售时间", "pos_xsrq", 30, "center"), c("单据号", "gl_djh", 26), c("会员编号", "hy_bh", 19),
        c("会员名称", "hy_name", 17), c("商品编号", "g_sn", 20), c("商品名称", "g_name", 40),
        c("单价", "pos_dj", 16, "price"), c("打折率", "pos_dzl", 12, "rate"), c("数量", "pos_sl", 14, "qty"),
        c("总金额", "pos_zje", 19, "money"), c("单位", "dw_name", 9, "center"), c("规格型号", "gg_name", 18)],
        PERIOD, wide)
    L["possytj1"] = Listing("收银员收银统计表", "frxDBDataset2", [
        c("收银员编号", "sn", 30), c("收银员名称", "a_name", 50), c("应收金额", "yfje", 40, "money"),
        c("实收金额", "sfje", 40, "money")])
    L["possytj2"] = Listing("收银员销售明细表", "frxDBDataset3", [
        c("销售时间", "pos_xsrq", 29, "center"), c("单据号", "gl_djh", 25), c("会员卡号", "hy_bh", 18),
        c("会员姓名", "hy_name", 15), c("商品编号", "g_sn", 19), c("商品名称", "g_name", 34),
        c("单位", "dw_name", 8, "center"), c("单价", "pos_dj", 15, "price"), c("成本价", "pos_cbj", 15, "price"),
        c("打折率", "pos_dzl", 11, "rate"), c("数量", "pos_sl", 13, "qty"), c("总成本", "pos_zcb", 17, "money"),
        c("总金额", "pos_zje", 17, "money"), c("毛利", "lr", 16, "money"), c("收银员", "a_name", 12),
        c("导购", "u_name", 12)], None, wide)
    L["poscrk"] = Listing("POS出入款明细表", LINES, [
        c("单据号", "gl_djh", 28), c("开单日期", "crk_rq", 30, "center"), c("入款金额", "rkje", 22, "money"),
        c("出款金额", "ckje", 22, "money"), c("单据类型", "dnote", 22), c("收银员", "a_name", 18),
        c("操作员", "a_name2", 18)], PERIOD)
    L["postj"] = Listing("POS商品销售统计表", LINES, [
        c("商品编号", "g_sn", 30), c("商品名称", "gname", 80), c("数量", "sl", 24, "qty"),
        c("金额", "zje", 28, "money")], PERIOD)
    L["posjghzb"] = Listing("挂单汇总表", LINES, [
        c("单据编号", "gl_djh", 30), c("挂单日期", "pos_xsrq", 34, "center"), c("会员编号", "hybh", 24),
        c("会员姓名", "hyname", 28), c("应付金额", "pos_yfje", 24, "money"), c("操作员", "a_name", 20)], PERIOD)
    L["posjgmxb"] = Listing("挂单明细表", "frxDBDataset2", [
        c("单据编号", "gl_djh", 28), c("商品编号", "g_sn", 22), c("商品名称", "g_name", 50),
        c("单价", "pos_dj", 18, "price"), c("折扣", "pos_dzl", 12, "rate"), c("数量", "pos_sl", 16, "qty"),
        c("金额", "pos_zje", 22, "money")], PERIOD)

    L["khjhdjb"] = Listing("客户[bbName]单据表", LINES, [
        c("单据号", "gl_djh", 26), c("日期", "jh_rq", 20, "center"), c("客户名称", "kh_name", 36),
        c("仓库名称", "ck_name", 20), c("经办人", "u_name", 15), c("操作员", "a_name", 15),
        c("审核人", "jh_checker", 15), c("审核日期", "jh_chkrq", 20, "center"), c("备注", "jh_note", 30)],
        PERIOD, wide)
    L["khjhmxb"] = Listing("客户[bbName]明细表", LINES, [
        c("单据号", "gl_djh", 25), c("日期", "jh_rq", 20, "center"), c("商品编号", "g_sn", 20),
        c("商品名称", "g_name", 36), c("单位", "dw_name", 8, "center"), c("规格型号", "gg_name", 16),
        c("数量", "jh_sl", 14, "qty"), c("还货数量", "jh_hhsl", 15, "qty"), c("销售数量", "jh_xssl", 15, "qty"),
        c("租金", "jh_zj", 16, "money"), c("押金", "jh_yj", 16, "money"), c("收款账户", "jh_kmmc", 16),
        c("客户名称", "kh_name", 30), c("经办人", "u_name", 13)], PERIOD, wide)

    stat_info = "仓库：[ckName]　" + PERIOD
    L["spxstjmxb"] = Listing("商品销售明细表", "spxstjmxb", [
        c("开单日期", "gl_kdrq", 20, "center"), c("单据号", "gl_djh", 25), c("商品编号", "g_sn", 19),
        c("商品名称", "g_name", 34), c("规格型号", "gg_name", 15), c("单位", "dw_name", 8, "center"),
        c("单价", "gl_dj", 15, "price"), c("数量", "gl_sl", 13, "qty"), c("金额", "gl_je", 17, "money"),
        c("税额", "gl_taxje", 14, "money"), c("总金额", "gl_zje", 18, "money"), c("总成本", "gl_zcb", 17, "money"),
        c("毛利", "gl_lr", 16, "money"), c("毛利率%", "lrl", 12, "rate", False), c("客户名称", "ghs_name", 26),
        c("经办人", "u_name", 12)], stat_info, wide)
    L["spxstjhzb"] = Listing("商品销售汇总表", "spxstjhzb", [
        c("商品编号", "g_sn", 22), c("商品名称", "gname", 48), c("供货商", "ghsname", 34),
        c("数量", "sl", 17, "qty"), c("金额", "je", 21, "money"), c("税额", "taxje", 18, "money"),
        c("总金额", "zje", 22, "money"), c("总成本", "zcb", 21, "money"), c("毛利", "lr", 20, "money"),
        c("毛利率%", "lrl", 14, "rate", False)], stat_info, wide)
    L["spxstjflb"] = Listing("商品销售分类统计表", "spxstjflb", [
        c("类别编号", "gc_sn", 17), c("类别名称", "gcname", 32), c("数量", "sl", 17, "qty"),
        c("金额", "je", 20, "money"), c("税额", "taxje", 17, "money"), c("总金额", "zje", 21, "money"),
        c("总成本", "zcb", 20, "money"), c("毛利", "lr", 19, "money"), c("毛利率%", "lrl", 13, "rate", False)],
        stat_info)
    L["spxstjghs"] = Listing("供货商商品销售统计表", "spxstjghs", [
        c("供货商编号", "ghs_sn", 19), c("供货商名称", "ghs_name", 44), c("进货数量", "jhsl", 17, "qty"),
        c("进货金额", "jhje", 21, "money"), c("销售数量", "xssl", 17, "qty"), c("销售金额", "xsje", 21, "money"),
        c("销售毛利", "xslr", 20, "money"), c("完成率%", "xswcl", 14, "rate", False),
        c("毛利率%", "lrl", 14, "rate", False)], PERIOD, wide)
    L["spxstjkh"] = Listing("客户商品销售统计表", "spxstjkh", [
        c("客户编号", "ghs_sn", 19), c("客户名称", "khname", 46), c("销售数量", "xssl", 17, "qty"),
        c("金额", "je", 21, "money"), c("税额", "taxje", 18, "money"), c("销售金额", "xsje", 21, "money"),
        c("总成本", "zcb", 20, "money"), c("毛利", "xslr", 20, "money"), c("毛利率%", "lrl", 14, "rate", False)],
        PERIOD, wide)
    L["spxstjsplb"] = Listing("客户商品分类销售统计表", "spxstjsplb", [
        c("类别编号", "gc_sn", 18), c("类别名称", "gcname", 40), c("销售数量", "xssl", 17, "qty"),
        c("金额", "je", 21, "money"), c("税额", "taxje", 18, "money"), c("销售金额", "xsje", 21, "money"),
        c("总成本", "zcb", 20, "money"), c("毛利", "xslr", 20, "money"), c("毛利率%", "lrl", 14, "rate", False)],
        PERIOD, wide, group=("[spxstjsplb.ghs_sn]", "客户：[spxstjsplb.khname]（[spxstjsplb.ghs_sn]）"))
    return L


# --------------------------------------------------------------------------------------------
# Vouchers: half a sheet (A5 landscape), one voucher per row of their dataset.


def voucher(title, dataset, rows_, number, date, signs, company="[comName]"):
    """rows_: framed table rows, each a list of (label, value, weight, pattern)."""
    paper = A5_WIDE
    width = paper.printable
    title_objects = [text(0, 0, width, 8, company, size=14, bold=True, align="center"),
                     text(0, 8.5, width, 9, title, size=16, bold=True, align="center"),
                     line(width / 2 - 25, 17.8, width / 2 + 25, 17.8, 0.4),
                     line(width / 2 - 25, 18.6, width / 2 + 25, 18.6, 0.2)]
    objects = [text(0, 0, width / 2, 6, number), text(width / 2, 0, width / 2, 6, date, align="right")]
    y, row_h = 7, 10
    for row in rows_:
        scale = width / sum(cell[2] for cell in row)
        x = 0
        for label, value, weight, pattern in row:
            w = weight * scale
            if value is None:
                objects.append(text(x, y, w, row_h, label, bold=True, align="center", frame=True, fill=HEAD_FILL))
            else:
                objects.append(text(x, y, w, row_h, value, frame=True, pattern=pattern, wrap=True))
            x += w
        y += row_h
    objects += signatures(signs, y + 2, width)
    return paper.template([band("reportTitle", 21, title_objects),
                           band("masterData", y + 10, objects, dataset=dataset)])


def label_cell(label, weight=24):
    return (label, None, weight, None)


def value_cell(value, weight=71, pattern=None):
    return ("", value, weight, pattern)


def vouchers():
    V = {}

    def receipt(ds, customer, title):
        who, us = ("交款单位", "收款单位") if customer else ("收款单位", "付款单位")
        how, amount = ("收款方式", "收款金额") if customer else ("付款方式", "付款金额")
        party = "[%s.%s]" % (ds, "kh_name" if customer else "ghs_name")
        verb = "收款" if customer else "付款"
        return voucher(title, ds, [
            [label_cell(who), value_cell(party), label_cell(us), value_cell("[comName]")],
            [label_cell(how), value_cell("[%s.k_fkfs]" % ds), label_cell(amount),
             value_cell("￥[%s.k_sfje]" % ds, pattern=MONEY)],
            [label_cell("金额（大写）"), value_cell("[yf]", 166)],
            [label_cell("当前欠款"), value_cell("[ysyfje]", pattern=MONEY), label_cell("优惠金额"),
             value_cell("[%s.k_yhje]" % ds, pattern=MONEY)],
            [label_cell("备注"), value_cell("[%s.k_note]" % ds, 166)]],
            "%s单号：[%s.gl_djh]" % (verb, ds), "%s日期：[%s.k_rq]" % (verb, ds),
            ["经办人：[%s.u_name]" % ds, "审核：[%s.k_checker]" % ds, "操作员：[%s.a_name]" % ds,
             ("交款人签字：" if customer else "收款人签字：")])

    def debt(ds, customer, title):
        party = "[%s.%s]" % (ds, "kh_name" if customer else "ghs_name")
        debtor, creditor = (party, "[comName]") if customer else ("[comName]", party)
        return voucher(title, ds, [
            [label_cell("欠款单位"), value_cell(debtor), label_cell("被欠款单位"), value_cell(creditor)],
            [label_cell("本次欠款金额"), value_cell("￥[%s.k_yfje]" % ds, pattern=MONEY), label_cell("累计欠款"),
             value_cell("[ysyfje]", pattern=MONEY)],
            [label_cell("金额（大写）"), value_cell("[yf]", 166)],
            [label_cell("备注"), value_cell("[%s.k_note]" % ds, 166)]],
            "欠款单号：[%s.gl_djh]" % ds, "欠款日期：[%s.k_rq]" % ds,
            ["经办人：[%s.u_name]" % ds, "审核：[%s.k_checker]" % ds, "欠款方签字："])

    V["ysyfskd"] = receipt("ysyfkd", True, "收  款  单")
    V["ysyffkd"] = receipt("ysyfkd", False, "付  款  单")
    V["ysyfysk"] = debt("ysyfkd", True, "客 户 欠 款 单")
    V["ysyfyfk"] = debt("ysyfkd", False, "欠  款  单")
    # Kept in the designer's list without a form that prints them: the payment vouchers over
    # the default line dataset.
    V["khsk"] = receipt(LINES, True, "客 户 付 款 单")
    V["ghsfukuan"] = receipt(LINES, False, "供 货 商 付 款 单")
    V["xjyhd"] = money_voucher()
    V["fyd"] = money_voucher()
    return V


DIGITS = [("shiyi", "十"), ("yi", "亿"), ("qianwan", "千"), ("baiwan", "百"), ("shiwan", "十"), ("wan", "万"),
          ("qian", "千"), ("bai", "百"), ("shi", "十"), ("yuan", "元"), ("jiao", "角"), ("fen", "分")]


def money_voucher():
    """Cash, bank, expense and income vouchers: variables only, the amount in digit boxes."""
    paper = A5_WIDE
    width = paper.printable
    label_w, value_w = 26, 70
    box_w = (width - label_w - value_w) / len(DIGITS)
    o = [text(0, 0, width, 9, "[bTitle]", size=16, bold=True, align="center"),
         line(width / 2 - 30, 9.6, width / 2 + 30, 9.6, 0.4),
         text(0, 12, width / 2, 6, "开票日期：[rq]"),
         text(width / 2, 12, width / 2, 6, "单号：[gldjh]", align="right")]
    y = 19
    boxes_h = 6 + 5 + 9
    o.append(text(0, y, label_w, boxes_h, "费用名称", bold=True, align="center", frame=True, fill=HEAD_FILL))
    o.append(text(label_w, y, value_w, boxes_h, "[fymc]", frame=True, wrap=True))
    bx = label_w + value_w
    o.append(text(bx, y, box_w * len(DIGITS), 6, "金　　额", bold=True, align="center", frame=True, fill=HEAD_FILL))
    for i, (_, caption) in enumerate(DIGITS):
        o.append(text(bx + i * box_w, y + 6, box_w, 5, caption, size=7, align="center", frame=True))
    for i, (name, _) in enumerate(DIGITS):
        o.append(text(bx + i * box_w, y + 11, box_w, 9, "[%s]" % name, size=11, bold=True, align="center",
                      frame=True))
    y += boxes_h
    for caption, value, h in (("付款账户", "[fkfs]", 10), ("人民币（大写）", "[sf]", 10), ("附加说明", "[pnote]", 14)):
        o.append(text(0, y, label_w, h, caption, bold=True, align="center", frame=True, fill=HEAD_FILL))
        o.append(text(label_w, y, width - label_w, h, value, frame=True, wrap=True))
        y += h
    o += signatures(["经办人：[uname]", "操作员：[aname]", "审核：", "签字："], y + 3, width)
    return paper.template([band("reportTitle", y + 10, o)])


# --------------------------------------------------------------------------------------------
# Till slips: 80 mm and 58 mm roll paper, small fonts, one long page.


class Roll:
    def __init__(self, width, height):
        self.paper = Paper(width, height, margins=(2, 2, 2, 2) if width < 70 else (3, 2, 3, 2),
                           size=7.5 if width < 70 else 8)
        # Cut after the last band, however long the page height says.
        self.paper.roll = True

    @property
    def width(self):
        return self.paper.printable


def halves(items, y, width, h=4.2, size=None, bold=False):
    """Label-value pairs, two to a line on 80 mm and one on 58 mm; the value flush right."""
    o = []
    per_line = 2 if width > 60 else 1
    w = width / per_line
    for i, (label, value, pattern) in enumerate(items):
        col_ = i % per_line
        if i and col_ == 0:
            y += h
        x = col_ * w
        gap = 2 if per_line > 1 and col_ == 0 else 0
        o.append(text(x, y, w - gap, h, label, size=size, bold=bold))
        o.append(text(x, y, w - gap, h, value, size=size, bold=bold, align="right", pattern=pattern))
    return o, y + h


def sale_slip(width_mm):
    roll = Roll(width_mm, 297)
    w = roll.width
    narrow = w < 60
    L = LINES
    title = [text(0, 0, w, 6, "[bt1]", size=11 if not narrow else 10, bold=True, align="center"),
             text(0, 6, w, 4.5, "[bt2]", align="center"),
             text(0, 11, w, 4.2, "日期：[jhDate]")]
    y = 15.2
    pairs, y = halves([("导购：", "[uName]", None), ("客户：", "[khName]", None)], y, w)
    title += pairs
    title.append(line(0, y + 0.8, w, y + 0.8))
    if narrow:
        header = [text(0, 0, w, 4.2, "商品名称"),
                  text(0, 4.2, 14.5, 4.2, "数量", align="right"), text(14.5, 4.2, 14.5, 4.2, "单价", align="right"),
                  text(29, 4.2, 9, 4.2, "折扣", align="right"), text(38, 4.2, w - 38, 4.2, "金额", align="right"),
                  line(0, 8.8, w, 8.8)]
        header_h = 9.4
        item = [text(0, 0, w, 4, "[%s.g_name]" % L),
                text(0, 4, 14.5, 4, "[%s.pos_sl]" % L, align="right", pattern=QTY),
                text(14.5, 4, 14.5, 4, "[%s.pos_dj]" % L, align="right", pattern=MONEY),
                text(29, 4, 9, 4, "[%s.pos_dzl]" % L, align="right", pattern=RATE),
                text(38, 4, w - 38, 4, "[%s.pos_zje]" % L, align="right", pattern=MONEY)]
    else:
        header = [text(0, 0, w, 4.2, "商品名称"),
                  text(0, 4.2, 20, 4.2, "编码"), text(20, 4.2, 14.5, 4.2, "数量", align="right"),
                  text(34.5, 4.2, 14.5, 4.2, "单价", align="right"), text(49, 4.2, 9, 4.2, "折扣", align="right"),
                  text(58, 4.2, w - 58, 4.2, "金额", align="right"), line(0, 8.8, w, 8.8)]
        header_h = 9.4
        item = [text(0, 0, w, 4, "[%s.g_name]" % L),
                text(0, 4, 20, 4, "[%s.g_sn]" % L, size=7),
                text(20, 4, 14.5, 4, "[%s.pos_sl]" % L, align="right", pattern=QTY),
                text(34.5, 4, 14.5, 4, "[%s.pos_dj]" % L, align="right", pattern=MONEY),
                text(49, 4, 9, 4, "[%s.pos_dzl]" % L, align="right", pattern=RATE),
                text(58, 4, w - 58, 4, "[%s.pos_zje]" % L, align="right", pattern=MONEY)]
    s = [line(0, 0.5, w, 0.5)]
    pairs, y = halves([("合计数量：", "[SUM(%s.pos_sl)]" % L, QTY), ("应收：", "[yfje]", MONEY)], 1.2, w, bold=True)
    s += pairs
    pairs, y = halves([("实收：", "[sfje]", MONEY), ("找零：", "[zlje]", MONEY), ("付款：", "[fkje]", MONEY),
                       ("抹零：", "[mlje]", MONEY)], y, w)
    s += pairs
    s.append(text(0, y, w, 4.2, "结账方式：[zffs]"))
    y += 4.2
    pairs, y = halves([("会员：", "[hyname]", None), ("卡号：", "[hybh]", None), ("卡内余额：", "[hyye]", MONEY),
                       ("本次积分：", "[bcjf]", QTY), ("累计积分：", "[zjf]", QTY), ("手机：", "[hymobile]", None)], y, w)
    s += pairs
    s.append(text(0, y, w, 8.4, "备注：[Note]", wrap=True, valign="top"))
    y += 8.6
    s.append(text(0, y, w, 4.2, "单号：[%s.gl_djh]" % L))
    y += 4.2
    s.append(text(0, y, w, 4.2, "收银员：[%s.a_name]" % L))
    s.append(text(0, y, w, 4.2, "[Date] [Time]", align="right"))
    y += 4.6
    s.append(line(0, y, w, y))
    s.append(text(0, y + 0.6, w, 4.5, "[jz1]", align="center", wrap=True))
    s.append(text(0, y + 5.1, w, 4.5, "[jz2]", align="center", wrap=True))
    y += 10
    return roll.paper.template([band("reportTitle", y_title(title), title),
                                band("columnHeader", header_h, header),
                                band("masterData", 8.4, item, dataset=L),
                                band("summary", y + 4, s)])


def y_title(objects):
    return r(max(o.get("y", 0) + o.get("height", 0) if o["type"] != "line" else o["y2"] for o in objects) + 1)


def cashier_detail_slip(width_mm):
    roll = Roll(width_mm, 297)
    w = roll.width
    L = LINES
    title = [text(0, 0, w, 9, "[title]", size=10, bold=True, align="center", wrap=True),
             text(0, 9.5, w, 4.2, "从：[date1]"), text(0, 13.7, w, 4.2, "至：[date2]"),
             line(0, 18.5, w, 18.5)]
    header = [text(0, 0, w, 4.2, "商品名称"), text(0, 4.2, w * 0.35, 4.2, "编号"),
              text(w * 0.35, 4.2, w * 0.28, 4.2, "数量", align="right"),
              text(w * 0.63, 4.2, w * 0.37, 4.2, "金额", align="right"), line(0, 8.8, w, 8.8)]
    item = [text(0, 0, w, 4, "[%s.gname]" % L),
            text(0, 4, w * 0.35, 4, "[%s.g_sn]" % L, size=7),
            text(w * 0.35, 4, w * 0.28, 4, "[%s.sl]" % L, align="right", pattern=QTY),
            text(w * 0.63, 4, w * 0.37, 4, "[%s.zje]" % L, align="right", pattern=MONEY)]
    s = [line(0, 0.5, w, 0.5)]
    pairs, y = halves([("合计数量：", "[SUM(%s.sl)]" % L, QTY), ("合计金额：", "[SUM(%s.zje)]" % L, MONEY)], 1.2, w,
                      bold=True)
    s += pairs
    s.append(text(0, y, w, 4.2, "品种数：[COUNT(%s)]" % L))
    s.append(text(0, y, w, 4.2, "[Date] [Time]", align="right"))
    return roll.paper.template([band("reportTitle", 19.5, title), band("columnHeader", 9.4, header),
                                band("masterData", 8.4, item, dataset=L), band("summary", y + 6, s)])


def shift_slip(width_mm):
    """The hand-over ticket: variables only, so one positioned page as long as its contents."""
    probe = Roll(width_mm, 100)
    w = probe.width
    o = [text(0, 0, w, 6, "收银员交班单", size=11, bold=True, align="center")]
    y = 7
    for label, value in (("收银员：", "[aname]"), ("开始时间：", "[stime]"), ("结束时间：", "[etime]")):
        o.append(text(0, y, w, 4.2, label))
        o.append(text(0, y, w, 4.2, value, align="right"))
        y += 4.2

    def section(caption, items, y):
        out = [line(0, y + 1, w, y + 1), text(0, y + 1.3, w, 4.4, caption, bold=True, align="center")]
        pairs, y = halves(items, y + 5.8, w)
        return out + pairs, y

    part, y = section("销售", [("销售金额：", "[xsje]", MONEY), ("现金：", "[xj]", MONEY), ("储值卡：", "[czk]", MONEY),
                             ("银行卡：", "[yhk]", MONEY), ("代金券：", "[djq]", MONEY), ("微信：", "[wx]", MONEY),
                             ("支付宝：", "[zfb]", MONEY), ("抹零：", "[mlje]", MONEY), ("找零：", "[zlje]", MONEY),
                             ("退货金额：", "[thje]", MONEY), ("入款金额：", "[rkje]", MONEY),
                             ("出款金额：", "[ckje]", MONEY)], y)
    o += part
    part, y = section("会员充值", [("充值金额：", "[xsje2]", MONEY), ("现金：", "[xj2]", MONEY),
                               ("银行卡：", "[yhk2]", MONEY), ("微信：", "[wx2]", MONEY),
                               ("支付宝：", "[zfb2]", MONEY), ("找零：", "[zlje2]", MONEY)], y)
    o += part
    o.append(line(0, y + 1, w, y + 1))
    pairs, y = halves([("应交金额：", "[yjje]", MONEY), ("实交金额：", "[sjje]", MONEY)], y + 1.8, w, h=4.8,
                      size=9 if w > 60 else 8.5, bold=True)
    o += pairs
    o.append(text(0, y, w, 8.4, "备注：[note]", wrap=True, valign="top"))
    y += 9
    o += signatures(["交班人：", "接班人："], y + 2, w, height=4.5)
    y += 7
    o.append(text(0, y, w, 4.2, "打印时间：[Date] [Time]"))
    y += 5
    roll = Roll(width_mm, r(y + 6))
    return roll.paper.template([band("reportTitle", y, o)])


def top_up_slip():
    """The stored-value top-up receipt: one movement row with its member, no variables."""
    roll = Roll(80, 130)
    w = roll.width
    L = LINES
    title = [text(0, 0, w, 6, "会员充值单", size=11, bold=True, align="center"), line(0, 7, w, 7)]
    items = [("单号：", "[%s.gl_djh]" % L, None), ("日期：", "[%s.xf_rq]" % L, None),
             ("会员卡号：", "[%s.hy_bh]" % L, None), ("会员姓名：", "[%s.hy_name]" % L, None),
             ("充值类别：", "[%s.xf_zt]" % L, None)]
    o, y = [], 0.5
    for label, value, _ in items:
        o.append(text(0, y, w, 4.2, label))
        o.append(text(0, y, w, 4.2, value, align="right"))
        y += 4.2
    o.append(line(0, y + 0.8, w, y + 0.8))
    pairs, y = halves([("充值金额：", "[%s.xf_je]" % L, MONEY), ("赠送金额：", "[%s.xf_yhje]" % L, MONEY),
                       ("现金：", "[%s.xf_xj]" % L, MONEY), ("银行卡：", "[%s.xf_xyk]" % L, MONEY),
                       ("微信：", "[%s.xf_wxje]" % L, MONEY), ("支付宝：", "[%s.xf_zfbje]" % L, MONEY),
                       ("找零：", "[%s.xf_zlje]" % L, MONEY)], y + 1.6, w)
    o += pairs
    o.append(line(0, y + 0.8, w, y + 0.8))
    pairs, y = halves([("卡内余额：", "[%s.hy_zhje]" % L, MONEY), ("当前积分：", "[%s.hy_jf]" % L, QTY)], y + 1.6, w,
                      bold=True)
    o += pairs
    o.append(text(0, y, w, 8.4, "备注：[%s.xf_note]" % L, wrap=True, valign="top"))
    y += 9
    o.append(text(0, y, w / 2, 4.2, "操作员：[%s.a_name]" % L))
    o.append(text(w / 2, y, w / 2, 4.2, "[Date] [Time]", align="right"))
    y += 5
    o.append(text(0, y + 3, w, 4.5, "会员签字：________________"))
    y += 9
    return roll.paper.template([band("reportTitle", 8, title), band("masterData", y, o, dataset=L)])


# --------------------------------------------------------------------------------------------
# Labels: A4 sheets of self-adhesive labels, three across.


def barcode_labels():
    """txm: one label per row of the label run; the code printed is the row's tm_code."""
    paper = Paper(210, 297, margins=(6, 13.5, 6, 13.5), size=7)
    L = LINES
    lw, lh = 64, 30
    o = [text(1, 1, lw - 2, 5, "[%s.g_name]" % L, size=9, bold=True, align="center"),
         text(1, 5.8, lw - 2, 4, "[%s.gg_name]　[%s.dw_name]" % (L, L), size=7, align="center"),
         barcode(6, 10, lw - 12, 14, "[%s.tm_code]" % L, "code128"),
         text(1, 24.5, 30, 5, "[%s.g_sn]" % L, size=7, valign="bottom"),
         text(lw / 2 - 2, 24, lw / 2 + 1, 5.5, "￥[%s.g_sj]" % L, size=11, bold=True, align="right", pattern=MONEY)]
    return paper.template([band("masterData", lh, o, dataset=L, columns=3, column_width=lw, column_gap=3)])


def price_labels():
    """goodsprice: shelf price tags with the shop's short name, name, origin, unit, price."""
    paper = Paper(210, 297, margins=(9, 12.5, 9, 12.5), size=7.5)
    L = LINES
    lw, lh = 62, 34
    o = [rect(0, 0, lw, lh - 1.5, 0.4),
         text(0, 0, lw, 5.5, "[%s.company]" % L, size=8, bold=True, align="center", fill="#d9d9d9"),
         line(0, 5.5, lw, 5.5),
         text(1.5, 6, lw - 3, 6, "品名：[%s.g_name]" % L, size=10, bold=True),
         text(1.5, 12, (lw - 3) / 2, 4.5, "规格：[%s.gg_name]" % L),
         text(1.5 + (lw - 3) / 2, 12, (lw - 3) / 2, 4.5, "单位：[%s.dw_name]" % L),
         text(1.5, 16.5, lw - 3, 4.5, "产地：[%s.g_sccs]" % L),
         barcode(1.5, 21.5, 27, 10, "[%s.g_sptm]" % L, "ean13"),
         text(29.5, 21, 14, 3.8, "零售价", size=7),
         text(29, 24, lw - 30, 8, "￥[%s.g_sj]" % L, size=16, bold=True, align="right", pattern=MONEY)]
    return paper.template([band("masterData", lh, o, dataset=L, columns=3, column_width=lw, column_gap=3)])


# --------------------------------------------------------------------------------------------
# Waybills: the carrier's pre-printed form, 230 x 127 mm; only the values are printed, each
# where such forms have their boxes. A shop adjusts the positions in the designer or moves
# everything with the printer offsets.


def waybill():
    paper = Paper(127, 230, landscape=True, margins=(0, 0, 0, 0), size=10)
    L = LINES

    def f(x, y, w, h, field, size=None, wrap=False, bold=False, pattern=None):
        return text(x, y, w, h, "[%s.%s]" % (L, field), size=size, wrap=wrap, bold=bold,
                    valign="top" if wrap else None, pattern=pattern)

    o = [
        # Sender, left half.
        f(28, 24, 40, 6, "kd_jjr", bold=True), f(72, 24, 40, 6, "kd_src"),
        f(28, 31, 84, 6, "kd_dwmc"),
        f(28, 38, 84, 13, "kd_address", wrap=True),
        f(28, 52, 40, 6, "kd_tele"), f(72, 52, 22, 6, "kd_mobile", size=9), f(96, 52, 16, 6, "kd_zip", size=9),
        # Receiver, right half.
        f(140, 24, 40, 6, "kd_sjr", bold=True), f(184, 24, 40, 6, "kd_dest", bold=True),
        f(140, 31, 84, 6, "kd_dwmc2"),
        f(140, 38, 84, 13, "kd_address2", wrap=True),
        f(140, 52, 40, 6, "kd_tele2"), f(184, 52, 24, 6, "kd_mobile2", size=9), f(210, 52, 16, 6, "kd_zip2", size=9),
        # Contents, weight, charge and date below.
        f(28, 66, 84, 12, "kd_note", size=9, wrap=True),
        f(28, 84, 24, 6, "kd_zl", pattern=QTY), f(60, 84, 26, 6, "kd_je", pattern=MONEY),
        f(140, 84, 40, 6, "kd_rq"), f(184, 84, 40, 6, "kd_dh", size=9),
    ]
    # No master band: one positioned sheet whose fields read the first row of the dataset, so
    # the caller binds exactly the waybill it prints and the printer offsets move every value.
    return paper.template([band("reportTitle", 127, o)])

CARRIERS = ["%d" % n for n in range(1001, 1024)]  # the carriers seeded with the database


# --------------------------------------------------------------------------------------------


def all_templates():
    out = {}
    for group in (purchase_docs(), sales_docs(), stock_docs()):
        for name, (d, priced) in group.items():
            out[name] = document(d, priced)
    out["posxsd"] = pos_slip_document()
    for name, s in lists().items():
        out[name] = listing(s)
    out.update(vouchers())
    out["posxp"] = sale_slip(80)
    out["posxp58"] = sale_slip(58)
    out["possyymx"] = cashier_detail_slip(80)
    out["possyymx58"] = cashier_detail_slip(58)
    out["jbxp"] = shift_slip(80)
    out["jbxp58"] = shift_slip(58)
    out["hyxf"] = top_up_slip()
    out["txm"] = barcode_labels()
    out["goodsprice"] = price_labels()
    bill = waybill()
    for sn in CARRIERS:
        out["kd" + sn] = bill
    return out


# --------------------------------------------------------------------------------------------
# Made-up values for looking at a layout with tools/report-render.

BUILTIN = {"Page", "TotalPages", "Date", "Time", "Line"}


def used_names(template):
    variables, fields = set(), {}
    for b in template["bands"]:
        if b.get("dataset"):
            fields.setdefault(b["dataset"], set())
        for o in b["objects"]:
            patterned = bool(o.get("pattern"))
            for name in PLACEHOLDER.findall(o.get("text", "") + b.get("group", "")):
                m = re.fullmatch(r"(SUM|COUNT)\((\w+)(?:\.(\w+))?\)", name)
                if m:
                    fields.setdefault(m.group(2), set())
                    if m.group(3):
                        fields[m.group(2)].add((m.group(3), True, False))
                elif "." in name:
                    ds, field = name.split(".", 1)
                    fields.setdefault(ds, set()).add((field, patterned, o["type"] == "barcode"))
                elif name not in BUILTIN:
                    variables.add((name, patterned))
    return variables, fields


def sample(name, numeric, code, row=0):
    if code:
        return "6901234567892"
    if numeric:
        return str(round(12.5 * (row + 1) + row * 0.3, 2))
    if name.endswith(("rq", "Date", "date1", "date2", "time", "kdrq")) or name in ("stime", "etime", "chkrq"):
        return "2025-06-18"
    return "示例" + name


def sample_data(template, rows):
    variables, fields = used_names(template)
    vs = {}
    for name, numeric in variables:
        vs[name] = sample(name, numeric, False)
    datasets = {}
    for ds, cols in fields.items():
        merged = {}
        for field, numeric, code in cols:
            n, c = merged.get(field, (False, False))
            merged[field] = (n or numeric, c or code)
        names = sorted(merged)
        datasets[ds] = {"columns": names,
                        "rows": [[sample(f, *merged[f], row=i) for f in names] for i in range(rows)]}
    return {"variables": vs, "datasets": datasets}


def dumps(template):
    """One object to a line, so that a template reads, and diffs, like its layout."""
    def one(v):
        return json.dumps(v, ensure_ascii=False)
    out = ["{", ' "page": %s,' % one(template["page"]), ' "font": %s,' % one(template["font"]), ' "bands": [']
    for i, b in enumerate(template["bands"]):
        head = {k: v for k, v in b.items() if k != "objects"}
        out.append("  %s, \"objects\": [" % one(head)[:-1])
        out.append(",\n".join("   " + one(o) for o in b["objects"]))
        out.append("  ]}" + ("," if i < len(template["bands"]) - 1 else ""))
    out += [" ]", "}", ""]
    return "\n".join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "assets", "report"))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--out", default=default_out)
    p.add_argument("--samples", help="also write <name>.data.json files with made-up values here")
    p.add_argument("--rows", type=int, default=12, help="rows of each sample dataset")
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    templates = all_templates()
    for name, t in sorted(templates.items()):
        with open(os.path.join(a.out, name + ".rpt.json"), "w", encoding="utf-8") as f:
            f.write(dumps(t))
    if a.samples:
        os.makedirs(a.samples, exist_ok=True)
        for name, t in sorted(templates.items()):
            with open(os.path.join(a.samples, name + ".data.json"), "w", encoding="utf-8") as f:
                json.dump(sample_data(t, a.rows), f, ensure_ascii=False, indent=1)
    print("%d templates in %s" % (len(templates), a.out))


if __name__ == "__main__":
    main()
