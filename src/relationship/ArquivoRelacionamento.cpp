/*
 * Writes and reads the two kinds of relationship files as ClientDataSet packets: expense fields
 * keyed by FICHA, and accounts keyed by a code column. Exports copy the filled rows into a fresh
 * dataset and hand its bytes to os::writeOutputFile. Imports load the file, then check its columns
 * and convert every value into a list. Only after that do they open a BatchEdit on the rows, so a
 * throw during checking leaves the rows untouched.
 */
#include "relationship/ArquivoRelacionamento.h"

#include <QList>
#include <limits>
#include <QPair>

#include "platform/dataset/BatchEdit.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/os/OutputGuard.h"

namespace arquivo_relacionamento {
namespace {

// Whitespace-only text counts as empty too, so a value of "  " is skipped like a null.
bool vazio(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

FieldDefs camposDoArquivo() {
  return {FieldDef(QStringLiteral("FICHA"), FieldType::Int32), FieldDef(QStringLiteral("SIOPE_ID"), FieldType::Int32)};
}

// A value of the file as a whole number; anything else is refused with a clear text.
QVariant inteiro(const QVariant& valor, const QString& campo, const QString& arquivo) {
  // An empty value is not an error. It comes back as an invalid QVariant, which makes
  // importaCampos skip a record that has no FICHA.
  if (vazio(valor)) return {};
  bool ok = false;
  const qlonglong n = valor.toString().trimmed().toLongLong(&ok);
  // The value is parsed as 64-bit so that overflowing int is caught: "3000000000" parses but
  // exceeds the int maximum and throws, while " 42 " gives 42.
  if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    throw ConversionError("Arquivo de relacionamento inválido (" + arquivo + "): o campo " + campo +
                          " contém \"" + valor.toString() + "\", que não é um número inteiro.");
  return static_cast<int>(n);
}

// The column `campo` of a relationship file: a file without it is not a relationship file of this kind.
int campoDoArquivo(const ClientDataSet& entrada, const QString& campo, const QString& esperados,
                   const QString& arquivo) {
  const int indice = entrada.fieldIndex(campo);
  if (indice < 0)
    throw AppError("O arquivo " + arquivo + " não é um arquivo de relacionamento deste tipo: falta o campo " +
                   campo + " (o arquivo exportado pelo botão \"Exportar Relacionamento\" desta janela tem os "
                   "campos " + esperados + ").");
  return indice;
}

}  // namespace

QString nomeExportacao(const QString& escolhido) {
  if (escolhido.toUpper().contains(QLatin1String(".XML"))) return escolhido;
  return escolhido + QStringLiteral(".xml");
}

void exportaCampos(ClientDataSet& linhas, const QString& arquivo) {
  ClientDataSet saida(QStringLiteral("cdsExporta"));
  saida.setFieldDefs(camposDoArquivo());
  saida.createDataSet();
  const int ficha = linhas.fieldByName(QStringLiteral("FICHA")).index();
  const int siope = linhas.fieldByName(QStringLiteral("SIOPE_ID")).index();
  // Rows are read by index through valueAt. first() below runs only when writeOutputFile did not
  // throw.
  for (int linha = 0; linha < linhas.recordCount(); ++linha) {
    const QVariant id = linhas.valueAt(linha, siope);
    if (vazio(id)) continue;
    saida.appendRecord({linhas.valueAt(linha, ficha), id});
  }
  os::writeOutputFile(arquivo, saida.saveToBytes());  // a name the output guard accepts
  linhas.first();
}

Importacao importaCampos(ClientDataSet& linhas, const QString& arquivo,
                         const std::function<void(ClientDataSet&)>& aoMudar) {
  ClientDataSet entrada(QStringLiteral("cdsImporta"));
  entrada.loadFromFile(arquivo);
  // An empty file returns before the column checks, so it is reported as having no records even
  // when its columns are of another kind.
  if (entrada.recordCount() == 0) return Importacao::SemRegistros;

  const QString esperados = QStringLiteral("FICHA e SIOPE_ID");
  const int fichaArq = campoDoArquivo(entrada, QStringLiteral("FICHA"), esperados, arquivo);
  const int siopeArq = campoDoArquivo(entrada, QStringLiteral("SIOPE_ID"), esperados, arquivo);
  QList<QPair<int, QVariant>> registros;
  for (int r = 0; r < entrada.recordCount(); ++r) {
    const QVariant ficha = inteiro(entrada.valueAt(r, fichaArq), QStringLiteral("FICHA"), arquivo);
    const QVariant siope = inteiro(entrada.valueAt(r, siopeArq), QStringLiteral("SIOPE_ID"), arquivo);
    // A missing SIOPE_ID stays an invalid QVariant and is still passed to setValue for the matched
    // row.
    if (ficha.isValid()) registros.append({ficha.toInt(), siope});
  }

  // No row has changed before this point. locate moves the cursor to the row with the FICHA, and
  // editCurrent edits that row.
  BatchEdit lote(linhas);
  for (const auto& [ficha, siope] : registros) {
    if (!linhas.locate(QStringLiteral("FICHA"), ficha)) continue;
    lote.editCurrent([&](ClientDataSet& ds) {
      ds.setValue(QStringLiteral("SIOPE_ID"), siope);
      if (aoMudar) aoMudar(ds);
    });
  }
  return Importacao::Importado;
}

void exportaContas(ClientDataSet& linhas, const QString& campoCodigo, const QString& arquivo) {
  ClientDataSet saida(QStringLiteral("cdsExporta"));
  saida.setFieldDefs({FieldDef(QStringLiteral("CONTA_SIOPE"), FieldType::String, 30),
                      FieldDef(QStringLiteral("CODIGO"), FieldType::String, 30)});
  saida.createDataSet();
  const int conta = linhas.fieldByName(QStringLiteral("CONTA_SIOPE")).index();
  const int codigo = linhas.fieldByName(campoCodigo).index();
  for (int linha = 0; linha < linhas.recordCount(); ++linha) {
    const QVariant c = linhas.valueAt(linha, conta);
    if (vazio(c)) continue;
    // Both values are trimmed, so the blank padding of fixed-width columns does not reach the
    // file.
    saida.appendRecord({c.toString().trimmed(), linhas.valueAt(linha, codigo).toString().trimmed()});
  }
  os::writeOutputFile(arquivo, saida.saveToBytes());  // a name the output guard accepts
  linhas.first();
}

Importacao importaContas(ClientDataSet& linhas, const QString& campoCodigo, RegraContas regra,
                         const QString& arquivo) {
  ClientDataSet entrada(QStringLiteral("cdsImporta"));
  entrada.loadFromFile(arquivo);
  if (entrada.recordCount() == 0) return Importacao::SemRegistros;

  const QString esperados = QStringLiteral("CONTA_SIOPE e CODIGO");
  const int contaArq = campoDoArquivo(entrada, QStringLiteral("CONTA_SIOPE"), esperados, arquivo);
  const int codigoArq = campoDoArquivo(entrada, QStringLiteral("CODIGO"), esperados, arquivo);
  const int conta = linhas.fieldByName(QStringLiteral("CONTA_SIOPE")).index();
  const int codigo = linhas.fieldByName(campoCodigo).index();
  // Width of the page's CONTA_SIOPE column; a width of 0 or less turns the length check off. E.g.
  // with a width of 10, a 12-character code throws before any row changes.
  const int largura = linhas.fields()[conta].size;
  QList<QPair<QString, QString>> registros;  // (CODIGO, CONTA_SIOPE)
  for (int r = 0; r < entrada.recordCount(); ++r) {
    const QString c = entrada.valueAt(r, contaArq).toString().trimmed();
    const QString cod = entrada.valueAt(r, codigoArq).toString().trimmed();
    if (c.isEmpty() || cod.isEmpty()) continue;
    if (largura > 0 && c.size() > largura)
      throw ConversionError("Arquivo de relacionamento inválido (" + arquivo + "): o código SIOPE \"" + c +
                            "\" tem mais de " + QString::number(largura) + " caracteres.");
    registros.append({cod, c});
  }

  // The rows' codes once, without blank padding; the rows themselves are reached by bookmark.
  QStringList codigos;
  // setRecNo is 1-based, hence linha + 1. Each row's bookmark is taken once here, so later writes
  // can jump back to a row by the same index it has in codigos.
  QList<qint64> marcas;
  for (int linha = 0; linha < linhas.recordCount(); ++linha) {
    codigos << linhas.valueAt(linha, codigo).toString().trimmed();
    linhas.setRecNo(linha + 1);
    marcas << linhas.bookmark();
  }
  BatchEdit lote(linhas);
  // Moves to the row by its bookmark and posts one edit of CONTA_SIOPE there; a bookmark that no
  // longer resolves skips the write.
  const auto grava = [&](int linha, const QString& c) {
    if (!linhas.gotoBookmark(marcas[linha])) return;
    lote.editCurrent([&](ClientDataSet& ds) { ds.setValue(conta, c); });
  };
  for (const auto& [cod, c] : registros) {
    if (regra == RegraContas::PrimeiraIgualSubstitui) {
      // indexOf picks the first row in page order whose trimmed code equals CODIGO exactly.
      const qsizetype linha = codigos.indexOf(cod);
      if (linha >= 0) grava(static_cast<int>(linha), c);
      continue;
    }
    for (int linha = 0; linha < codigos.size(); ++linha) {
      // The cursor moves to the row first so that value(conta) reads its current code. Records run
      // in file order: with rows 3.1.90 and 3.1.91 empty, a record 3.1 fills both, and a later
      // record 3.1.90 finds its row filled and leaves it.
      if (!codigos[linha].startsWith(cod) || !linhas.gotoBookmark(marcas[linha])) continue;
      if (vazio(linhas.value(conta))) grava(linha, c);
    }
  }
  return Importacao::Importado;
}

}  // namespace arquivo_relacionamento
