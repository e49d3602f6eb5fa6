#!/usr/bin/perl
# Writes tests/platform/data/goods.xls, the Excel 97-2003 workbook the spreadsheet tests read.
# It holds the same goods sheet the tests build as .xlsx, so both readers are held to one table.
# Needs Spreadsheet::WriteExcel (Debian: libspreadsheet-writeexcel-perl); run it again only when
# the fixture has to change:  perl tools/make_xls_fixture.pl [output.xls]
use strict;
use warnings;
use utf8;
use File::Basename qw(dirname);
use Spreadsheet::WriteExcel;

my $out = shift // dirname(__FILE__) . '/../tests/platform/data/goods.xls';
my $book = Spreadsheet::WriteExcel->new($out) or die "cannot write $out: $!\n";

my $date = $book->add_format(num_format => 'yyyy-mm-dd');
my $stamp = $book->add_format(num_format => 'yyyy-mm-dd hh:mm:ss');

my $goods = $book->add_worksheet('商品');
# Column C has no caption; row 3 is left blank; H holds a value past the last caption.
$goods->write_string(0, $_->[0], $_->[1])
    for [0, '条码'], [1, '品名'], [3, '售价'], [4, '库存'], [5, '上架日期'], [6, '更新时间'];
$goods->write_number(1, 0, 6901234567890);
$goods->write_string(1, 1, '矿泉水550ml');
$goods->write_number(1, 3, 12.5);
$goods->write_number(1, 4, 100);
$goods->write_date_time(1, 5, '2024-03-15T', $date);
$goods->write_date_time(1, 6, '2024-03-15T14:30:00', $stamp);
$goods->write_string(3, 0, 'A-001');
$goods->write_string(3, 1, '面包');
$goods->write_number(3, 4, -3);
$goods->write_string(3, 7, '临期');
# A formatted cell without a value must not lengthen the sheet.
$goods->write_blank(5, 0, $date);

my $second = $book->add_worksheet('Second');
$second->write_string(0, 0, '编号');
$second->write_string(0, 1, '名称');
$second->write_string(0, 2, '盘点时间');
$second->write_number(1, 0, 1);
$second->write_string(1, 1, '第二页');
# A moment before midnight, which must read as the next day.
$second->write_number(1, 2, 45366.99999999, $stamp);
$second->write_number(2, 0, 2);
$second->write_string(2, 1, '漢字テスト');

$book->close() or die "cannot write $out: $!\n";
