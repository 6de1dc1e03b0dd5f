/*
 * Turns a laid-out Document into a one-sheet xlsx workbook through libxlsxwriter. writeXlsx first
 * checks that the target can be written, then groups text items into rows (one per Document line)
 * and columns (one per distinct left-edge anchor across all pages). It writes the workbook into a
 * temporary file by name, then commits that file to the target once the workbook has closed
 * without error. spreadsheetFormat turns a report number picture into a spreadsheet number-format
 * code for the numeric cells.
 */
#include "platform/report/XlsxExport.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Outcomes.h"
#include "platform/os/OutputGuard.h"

namespace report {

// Quoted runs become double-quoted literals, and placeholder, separator, sign, parenthesis,
// percent and space characters pass through unchanged. For example, `#,##0.00' un'` becomes
// `#,##0.00" un"`. Any other character, an unclosed quote, or a literal holding a double quote
// gives the fixed code "#,##0.00". An empty picture gives an empty code, which writeXlsx treats as
// no number format.
QString spreadsheetFormat(const QString& picture) {
  if (picture.isEmpty()) return {};
  QString out;
  for (int i = 0; i < picture.size(); ++i) {
    const QChar c = picture[i];
    if (c == '\'' || c == '"') {
      const int end = picture.indexOf(c, i + 1);
      if (end < 0) return QStringLiteral("#,##0.00");
      const QString literal = picture.mid(i + 1, end - i - 1);
      // A double quote inside the literal would end the double-quoted literal early.
      if (literal.contains('"')) return QStringLiteral("#,##0.00");
      out += '"' + literal + '"';
      // Jumps to the closing quote; the loop's ++i then steps past it.
      i = end;
    } else if (QStringLiteral("0#.,;-()% ").contains(c)) {
      out += c;
    } else {
      return QStringLiteral("#,##0.00");
    }
  }
  return out;
}

namespace {

// One sheet cell, built from every kept text item of one line whose left edge rounds to the same
// anchor.
struct Cell {
  QString text;
  bool numeric = false;
  double number = 0;
  int format = 0;
  bool bold = false;
};

QByteArray utf8(const QString& s) { return s.toUtf8(); }

}  // namespace

void writeXlsx(const Document& document, const QString& path, const XlsxOptions& options) {
  os::requireOutput(path);  // before the work of making the sheet
  // Lines and columns: every kept text item, its line by its top, its column by its left edge.
  struct Row {
    std::map<int, Cell> cells;  // column anchor (half millimetres) -> cell
  };
  // One entry per Document line that kept at least one item; its index is the sheet row, so the
  // lines of all pages follow each other without gaps.
  std::vector<Row> rows;
  // A std::map keeps anchors sorted, so the indices given below run left to right over the whole
  // document.
  std::map<int, int> anchors;  // anchor -> column index (filled later)
  for (int p = 0; p < document.pageCount(); ++p) {
    const Page& page = document.pages[p];
    for (const Document::Line& line : document.lines(p)) {
      Row row;
      for (const PageItem* item : line.items) {
        // With pageBandsOnce, page footers are dropped on every page and page headers on every
        // page after the first. The band index is range-checked before use.
        if (options.pageBandsOnce && item->band >= 0 && item->band < int(page.bands.size())) {
          const BandKind kind = page.bands[item->band].kind;
          if (kind == BandKind::PageFooter || (kind == BandKind::PageHeader && p > 0)) continue;
        }
        // x is in millimetres, so x * 2 rounded is in half millimetres. For example, x = 12.3
        // gives 25 and x = 12.6 gives 25, so the two items share a column.
        const int anchor = int(std::lround(item->x * 2));
        anchors[anchor] = 0;
        Cell& cell = row.cells[anchor];
        // A second item at the same anchor on the same line is joined with a space, and the cell
        // becomes text because the joined text is no longer one number.
        if (!cell.text.isEmpty()) {
          cell.text += ' ' + item->text;
          cell.numeric = false;
        } else {
          cell.text = item->text;
          // Infinite and NaN amounts are written as their text.
          cell.numeric = item->numeric && std::isfinite(item->number);
          cell.number = item->number;
          cell.format = item->format;
          // The font index is range-checked before reading bold.
          cell.bold = item->font < document.fonts.size() && document.fonts[item->font].bold;
        }
      }
      if (!row.cells.empty()) rows.push_back(std::move(row));
    }
  }
  int column = 0;
  // For example, anchors 20, 25 and 140 become columns 0, 1 and 2.
  for (auto& [anchor, index] : anchors) index = column++;
  if (column > 16000) throw AppError(QStringLiteral("O relatório tem colunas demais para uma planilha."));

  const QFileInfo target(path);
  // libxlsxwriter writes the workbook by name: into the temporary, which becomes the target at the end.
  os::OutputFile temp(path);
  if (!temp.open()) {
    // A refused output is thrown as its own exception type, apart from other open failures.
    if (temp.refused()) throw os::OutputRefused(temp.errorString());
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target.absoluteFilePath(), temp.errorString()));
  }
  temp.device().close();
  const QString tempPath = temp.temporaryPath();

  // encodeName gives the path in the file system's encoding for libxlsxwriter.
  lxw_workbook* workbook = workbook_new(QFile::encodeName(tempPath).constData());
  if (!workbook) throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(target.absoluteFilePath()));
  // These arrays live until the function returns, so the char pointers placed in properties stay
  // valid while the workbook is open.
  const QByteArray title = utf8(options.title), author = utf8(options.author), application = utf8(options.application);
  lxw_doc_properties properties = {};
  // The lxw_doc_properties fields are non-const char*, hence the const_cast.
  properties.title = const_cast<char*>(title.constData());
  properties.author = const_cast<char*>(author.constData());
  workbook_set_properties(workbook, &properties);
  if (!options.application.isEmpty())
    workbook_set_custom_property_string(workbook, "Application", application.constData());

  QString sheetName = options.sheetName;
  // Strips the characters a sheet name may not hold and keeps at most 31 characters. A name that
  // ends up empty gets a fixed default.
  for (const QChar bad : QStringLiteral("[]:*?/\\")) sheetName.remove(bad);
  sheetName = sheetName.left(31);
  if (sheetName.isEmpty()) sheetName = QStringLiteral("Relatorio");
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, utf8(sheetName).constData());

  // Formats: one per (picture, bold).
  std::map<std::pair<int, bool>, lxw_format*> formats;
  // Numeric cells use their picture and text cells use only bold. It returns null, meaning the
  // default format, when there is neither. Each distinct (picture, bold) pair creates one workbook
  // format, reused through the map.
  auto formatFor = [&](const Cell& cell) -> lxw_format* {
    const int picture = cell.numeric ? cell.format : 0;
    if (picture == 0 && !cell.bold) return nullptr;
    auto key = std::make_pair(picture, cell.bold);
    auto it = formats.find(key);
    if (it != formats.end()) return it->second;
    lxw_format* f = workbook_add_format(workbook);
    if (cell.bold) format_set_bold(f);
    // Picture 0 means none, and out-of-range indices are ignored. A picture that translates to an
    // empty code leaves only the bold setting.
    if (picture > 0 && picture < document.formats.size()) {
      const QString excel = spreadsheetFormat(document.formats[picture]);
      if (!excel.isEmpty()) format_set_num_format(f, utf8(excel).constData());
    }
    formats.emplace(key, f);
    return f;
  };

  // Column widths are in characters, starting at 6.
  std::vector<int> widths(column, 6);
  lxw_error error = LXW_NO_ERROR;
  // Writing stops at the first error, but the workbook is still closed below before that error is
  // reported.
  for (int r = 0; r < int(rows.size()) && error == LXW_NO_ERROR; ++r) {
    for (const auto& [anchor, cell] : rows[r].cells) {
      const int c = anchors[anchor];
      lxw_format* f = formatFor(cell);
      if (cell.numeric)
        error = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.number, f);
      else
        error = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8(cell.text).constData(), f);
      if (error != LXW_NO_ERROR) break;
      // A column widens to its longest text plus 2, capped at 60. Numeric cells are measured by
      // their printed text.
      widths[c] = std::max(widths[c], std::min(60, int(cell.text.size()) + 2));
    }
  }
  for (int c = 0; c < column; ++c) worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
  const lxw_error closed = workbook_close(workbook);
  // A write error is reported in preference to a close error.
  if (error == LXW_NO_ERROR) error = closed;
  if (error != LXW_NO_ERROR)
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                       .arg(target.absoluteFilePath(), QString::fromUtf8(lxw_strerror(error))));
  // Reached only after the workbook was written and closed without error.
  if (!temp.commit())
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target.absoluteFilePath(), temp.errorString()));
}

}  // namespace report
