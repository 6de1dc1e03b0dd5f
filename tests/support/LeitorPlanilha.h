#pragma once
// A spreadsheet read the way a user's program reads it: Debian's openpyxl (package python3-openpyxl),
// a strict reader, run under Brazilian settings. Header only: report and reports tests share it.
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <clocale>
#include <locale.h>

namespace leitor_planilha {

inline const char* const kBrasil = "pt_BR.UTF-8";

// Whether the Brazilian locale is installed (scripts/install-deps.sh generates it).
inline bool temLocaleBrasileiro() {
  const locale_t l = newlocale(LC_ALL_MASK, kBrasil, locale_t(0));
  if (!l) return false;
  freelocale(l);
  return true;
}

// The environment of a user with Brazilian settings.
inline QProcessEnvironment ambienteBrasileiro() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LANG"), QString::fromLatin1(kBrasil));
  env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(kBrasil));
  return env;
}

struct Planilha {
  bool lida = false;
  QString erro;              // the reader's own words when it refused the file
  QList<QStringList> linhas;  // the first sheet, row by row: text as it is, numbers as "#" + Python's repr
  // The numbers of the first row whose first non-empty cell is `texto`, in column order.
  QList<double> numerosDaLinha(const QString& texto) const {
    for (const QStringList& linha : linhas) {
      QString primeira;
      for (const QString& c : linha)
        if (!c.isEmpty()) {
          primeira = c;
          break;
        }
      if (primeira != texto) continue;
      QList<double> numeros;
      for (const QString& c : linha)
        if (c.startsWith('#')) numeros << c.mid(1).toDouble();
      return numeros;
    }
    return {};
  }
  // Every number of the sheet as the reader gave it (Python's shortest text for the value).
  QStringList numeros() const {
    QStringList todos;
    for (const QStringList& linha : linhas)
      for (const QString& c : linha)
        if (c.startsWith('#')) todos << c.mid(1);
    return todos;
  }
};

inline QString python() {
  if (QFile::exists(QStringLiteral("/usr/bin/python3"))) return QStringLiteral("/usr/bin/python3");  // Debian's
  return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

inline Planilha lePlanilha(const QString& arquivo) {
  static const char* const kScript = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
for row in ws.iter_rows(values_only=True):
    out = []
    for v in row:
        if v is None:
            out.append('')
        elif isinstance(v, bool):
            out.append(str(v))
        elif isinstance(v, (int, float)):
            out.append('#' + repr(float(v)))
        else:
            out.append(str(v).replace('\t', ' ').replace('\n', ' '))
    print('\t'.join(out))
)";
  Planilha p;
  QProcess leitor;
  leitor.setProcessEnvironment(ambienteBrasileiro());
  leitor.start(python(), {QStringLiteral("-c"), QString::fromUtf8(kScript), arquivo});
  if (!leitor.waitForFinished(120000)) {
    leitor.kill();
    leitor.waitForFinished();
    p.erro = QStringLiteral("o leitor não terminou");
    return p;
  }
  const QString saida = QString::fromUtf8(leitor.readAllStandardOutput());
  p.erro = QString::fromUtf8(leitor.readAllStandardError());
  p.lida = leitor.exitStatus() == QProcess::NormalExit && leitor.exitCode() == 0;
  if (!p.lida) return p;
  for (const QString& linha : saida.split('\n', Qt::SkipEmptyParts)) p.linhas << linha.split('\t');
  return p;
}

}  // namespace leitor_planilha
