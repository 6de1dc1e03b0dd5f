#include "platform/reportengine/XlsxExport.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale.h>
#include <map>

#include "platform/core/Outcomes.h"
#include "platform/os/OutputGuard.h"

namespace report {

QString spreadsheetFormat(const QString& picture) {
  if (picture.isEmpty()) return {};
  QString out;
  for (int i = 0; i < picture.size(); ++i) {
    const QChar c = picture[i];
    if (c == '\'' || c == '"') {
      const int end = picture.indexOf(c, i + 1);
      if (end < 0) return QStringLiteral("#,##0.00");
      const QString literal = picture.mid(i + 1, end - i - 1);
      if (literal.contains('"')) return QStringLiteral("#,##0.00");
      out += '"' + literal + '"';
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

struct Cell {
  QString text;
  bool numeric = false;
  double number = 0;
  int format = 0;
  bool bold = false;
};

QByteArray utf8(const QString& s) { return s.toUtf8(); }

// The file format has a point as decimal separator whatever the user's regional settings, but the writer
// formats every number (cells, column widths, margins) with the C library under the calling thread's
// locale, which the program takes from the environment (Brazilian settings give a comma). For the time
// of the writing, this thread alone works in the C numeric conventions; other threads and the process's
// own locale are left alone.
class NumerosEmC {
 public:
  NumerosEmC() {
    const locale_t atual = uselocale(locale_t(0));
    base_ = atual == LC_GLOBAL_LOCALE ? duplocale(LC_GLOBAL_LOCALE) : duplocale(atual);
    if (base_) c_ = newlocale(LC_NUMERIC_MASK, "C", base_);
    if (!c_) {
      if (base_) freelocale(base_);
      base_ = locale_t(0);
      c_ = newlocale(LC_ALL_MASK, "C", locale_t(0));
    }
    if (!c_) throw AppError(QStringLiteral("Não foi possível preparar a gravação da planilha (locale C)."));
    anterior_ = uselocale(c_);
  }
  ~NumerosEmC() {
    uselocale(anterior_);
    freelocale(c_);  // newlocale took base_ over
  }
  NumerosEmC(const NumerosEmC&) = delete;
  NumerosEmC& operator=(const NumerosEmC&) = delete;

 private:
  locale_t base_ = locale_t(0);
  locale_t c_ = locale_t(0);
  locale_t anterior_ = locale_t(0);
};

// Amounts go into the file as the report shows them: rounded to the places of their display picture,
// never fewer than the cents, so that sums carry no binary noise (8063187.589999998 is 8063187.59).
int casasDecimais(const QString& picture) {
  const QString positive = picture.section(QLatin1Char(';'), 0, 0);
  const qsizetype point = positive.indexOf(QLatin1Char('.'));
  if (point < 0) return 0;
  int casas = 0;
  for (qsizetype i = point + 1; i < positive.size() && (positive[i] == '0' || positive[i] == '#'); ++i) ++casas;
  return casas;
}

double arredonda(double value, int casas) {
  if (!std::isfinite(value)) return value;
  const double escala = std::pow(10.0, casas);
  const double escalado = value * escala;
  if (std::fabs(escalado) >= 9007199254740992.0) return value;  // 2^53: no places left to round
  const double r = std::round(escalado) / escala;
  return r == 0 ? 0.0 : r;  // never "-0"
}

}  // namespace

void writeXlsx(const Document& document, const QString& path, const XlsxOptions& options) {
  os::requireOutput(path);  // before the work of making the sheet
  // Lines and columns: every kept text item, its line by its top, its column by its left edge.
  struct Row {
    std::map<int, Cell> cells;  // column anchor (half millimetres) -> cell
  };
  std::vector<Row> rows;
  std::map<int, int> anchors;  // anchor -> column index (filled later)
  for (int p = 0; p < document.pageCount(); ++p) {
    const Page& page = document.pages[p];
    for (const Document::Line& line : document.lines(p)) {
      Row row;
      for (const PageItem* item : line.items) {
        if (options.pageBandsOnce && item->band >= 0 && item->band < int(page.bands.size())) {
          const BandKind kind = page.bands[item->band].kind;
          if (kind == BandKind::PageFooter || (kind == BandKind::PageHeader && p > 0)) continue;
        }
        const int anchor = int(std::lround(item->x * 2));
        anchors[anchor] = 0;
        Cell& cell = row.cells[anchor];
        if (!cell.text.isEmpty()) {
          cell.text += ' ' + item->text;
          cell.numeric = false;
        } else {
          cell.text = item->text;
          cell.numeric = item->numeric && std::isfinite(item->number);
          cell.number = item->number;
          cell.format = item->format;
          cell.bold = item->font < document.fonts.size() && document.fonts[item->font].bold;
        }
      }
      if (!row.cells.empty()) rows.push_back(std::move(row));
    }
  }
  int column = 0;
  for (auto& [anchor, index] : anchors) index = column++;
  if (column > 16000) throw AppError(QStringLiteral("O relatório tem colunas demais para uma planilha."));

  const QFileInfo target(path);
  // libxlsxwriter writes the workbook by name: into the temporary, which becomes the target at the end.
  os::OutputFile temp(path);
  if (!temp.open()) {
    if (temp.refused()) throw os::OutputRefused(temp.errorString());
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target.absoluteFilePath(), temp.errorString()));
  }
  temp.device().close();
  const QString tempPath = temp.temporaryPath();

  const NumerosEmC numerosEmC;  // until the workbook is closed (written)
  lxw_workbook* workbook = workbook_new(QFile::encodeName(tempPath).constData());
  if (!workbook) throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(target.absoluteFilePath()));
  const QByteArray title = utf8(options.title), author = utf8(options.author), application = utf8(options.application);
  lxw_doc_properties properties = {};
  properties.title = const_cast<char*>(title.constData());
  properties.author = const_cast<char*>(author.constData());
  workbook_set_properties(workbook, &properties);
  if (!options.application.isEmpty())
    workbook_set_custom_property_string(workbook, "Application", application.constData());

  QString sheetName = options.sheetName;
  for (const QChar bad : QStringLiteral("[]:*?/\\")) sheetName.remove(bad);
  sheetName = sheetName.left(31);
  if (sheetName.isEmpty()) sheetName = QStringLiteral("Relatorio");
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, utf8(sheetName).constData());

  // Formats: one per (picture, bold).
  std::map<std::pair<int, bool>, lxw_format*> formats;
  auto formatFor = [&](const Cell& cell) -> lxw_format* {
    const int picture = cell.numeric ? cell.format : 0;
    if (picture == 0 && !cell.bold) return nullptr;
    auto key = std::make_pair(picture, cell.bold);
    auto it = formats.find(key);
    if (it != formats.end()) return it->second;
    lxw_format* f = workbook_add_format(workbook);
    if (cell.bold) format_set_bold(f);
    if (picture > 0 && picture < document.formats.size()) {
      const QString excel = spreadsheetFormat(document.formats[picture]);
      if (!excel.isEmpty()) format_set_num_format(f, utf8(excel).constData());
    }
    formats.emplace(key, f);
    return f;
  };

  std::vector<int> widths(column, 6);
  lxw_error error = LXW_NO_ERROR;
  for (int r = 0; r < int(rows.size()) && error == LXW_NO_ERROR; ++r) {
    for (const auto& [anchor, cell] : rows[r].cells) {
      const int c = anchors[anchor];
      lxw_format* f = formatFor(cell);
      if (cell.numeric) {
        const QString picture =
            cell.format > 0 && cell.format < document.formats.size() ? document.formats[cell.format] : QString();
        error = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c),
                                       arredonda(cell.number, std::max(2, casasDecimais(picture))), f);
      } else {
        error = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8(cell.text).constData(), f);
      }
      if (error != LXW_NO_ERROR) break;
      widths[c] = std::max(widths[c], std::min(60, int(cell.text.size()) + 2));
    }
  }
  for (int c = 0; c < column; ++c) worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
  const lxw_error closed = workbook_close(workbook);
  if (error == LXW_NO_ERROR) error = closed;
  if (error != LXW_NO_ERROR)
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                       .arg(target.absoluteFilePath(), QString::fromUtf8(lxw_strerror(error))));
  if (!temp.commit())
    throw AppError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target.absoluteFilePath(), temp.errorString()));
}

}  // namespace report
