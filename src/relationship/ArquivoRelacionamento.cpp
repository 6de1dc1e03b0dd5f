#include "relationship/ArquivoRelacionamento.h"

#include <QList>
#include <limits>
#include <QPair>

#include "platform/dataset/ClientDataSet.h"

namespace arquivo_relacionamento {
namespace {

bool vazio(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

FieldDefs camposDoArquivo() {
  return {FieldDef(QStringLiteral("FICHA"), FieldType::Int32), FieldDef(QStringLiteral("SIOPE_ID"), FieldType::Int32)};
}

// A value of the file as a whole number; anything else is refused with a clear text.
QVariant inteiro(const QVariant& valor, const QString& campo, const QString& arquivo) {
  if (vazio(valor)) return {};
  bool ok = false;
  const qlonglong n = valor.toString().trimmed().toLongLong(&ok);
  if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    throw ConversionError("Arquivo de relacionamento inválido (" + arquivo + "): o campo " + campo +
                          " contém \"" + valor.toString() + "\", que não é um número inteiro.");
  return static_cast<int>(n);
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
  for (int linha = 0; linha < linhas.recordCount(); ++linha) {
    const QVariant id = linhas.valueAt(linha, siope);
    if (vazio(id)) continue;
    saida.appendRecord({linhas.valueAt(linha, ficha), id});
  }
  saida.saveToFile(arquivo);
  linhas.first();
}

Importacao importaCampos(ClientDataSet& linhas, const QString& arquivo,
                         const std::function<void(ClientDataSet&)>& aoMudar) {
  ClientDataSet entrada(QStringLiteral("cdsImporta"));
  entrada.loadFromFile(arquivo);
  if (entrada.recordCount() == 0) return Importacao::SemRegistros;

  const int fichaArq = entrada.fieldByName(QStringLiteral("FICHA")).index();
  const int siopeArq = entrada.fieldByName(QStringLiteral("SIOPE_ID")).index();
  QList<QPair<int, QVariant>> registros;
  for (int r = 0; r < entrada.recordCount(); ++r) {
    const QVariant ficha = inteiro(entrada.valueAt(r, fichaArq), QStringLiteral("FICHA"), arquivo);
    const QVariant siope = inteiro(entrada.valueAt(r, siopeArq), QStringLiteral("SIOPE_ID"), arquivo);
    if (ficha.isValid()) registros.append({ficha.toInt(), siope});
  }

  linhas.disableControls();
  try {
    for (const auto& [ficha, siope] : registros) {
      if (!linhas.locate(QStringLiteral("FICHA"), ficha)) continue;
      linhas.edit();
      linhas.setValue(QStringLiteral("SIOPE_ID"), siope);
      if (aoMudar) aoMudar(linhas);
      linhas.post();
    }
  } catch (...) {
    if (linhas.state() == ClientDataSet::State::Edit) linhas.cancel();
    linhas.enableControls();
    throw;
  }
  linhas.first();
  linhas.enableControls();
  return Importacao::Importado;
}

}  // namespace arquivo_relacionamento
