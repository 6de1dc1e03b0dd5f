// Revenue figures: forecast and collected revenue per SIOPE account, deductions with the opposite sign.
#include <QDate>

#include "data/Tdm.h"
#include "generator/DocumentosTrabalho.h"
#include "generator/Statements.h"
#include "generator/TdmGeradorBimestral.h"
#include "generator/Valores.h"

void TdmGeradorBimestral::CRIA_DOC_RECEITA() {
  valores::recriaDocumento(documento(documentos::kReceita), documentos::camposReceita());
  valores::recriaDocumento(documento(documentos::kReceitaNaoRelacionada), documentos::camposReceitaNaoRelacionada());
}

int TdmGeradorBimestral::somaReceitas(QSqlDatabase db, const QString& dataIni, bool seguinte) {
  ClientDataSet linhas(QStringLiteral("qrReceita"));
  const QDate ini = QDate::fromString(dataIni, QStringLiteral("dd/MM/yyyy"));
  const QDate fim = QDate::fromString(DTF, QStringLiteral("dd/MM/yyyy"));
  linhas.loadFromSql(db, statements::revenue(FILTRO_CONTAS),
                     QVariantMap{{QStringLiteral(":DATAINI"), ini}, {QStringLiteral(":DATAFIM"), fim}});
  if (const std::optional<qint64> empresa = codigoEntidade()) {
    linhas.setFilter(" EMPRESA = " + QString::number(*empresa) + " ");
    linhas.setFiltered(true);
  }
  GAUGE(TTela::Gauge::Parte, -99, false, linhas.recordCount());
  if (linhas.isEmpty()) return 0;

  ClientDataSet doc(QStringLiteral("cdsReceita"));
  doc.loadFromFile(documento(documentos::kReceita));
  doc.setIndexFieldNames(QStringLiteral("PREFIXO"));
  const QString valor = seguinte ? QStringLiteral("VALOR3") : QStringLiteral("VALOR1");
  for (linhas.first(); !linhas.eof(); linhas.next()) {
    CODIGO_VALIDO = valores::semBrancosFinais(linhas.value(QStringLiteral("CODRE")).toString());
    if (doc.locate(QStringLiteral("CODIGO"), CODIGO_VALIDO)) {
      doc.edit();
      doc.setValue(valor, valores::soma(doc.value(valor), linhas.value(QStringLiteral("ORCADA_INICIAL_ANTERIOR"))));
      if (!seguinte)
        doc.setValue("VALOR2", valores::soma(doc.value("VALOR2"), linhas.value(QStringLiteral("REALIZADO_ANTERIOR"))));
    } else {
      doc.append();
      doc.setValue("PREFIXO", PREFIXO);
      doc.setValue("EMPRESA", QStringLiteral("1"));
      doc.setValue("PLANILHA", PLANILHA);
      doc.setValue("CODIGO", CODIGO_VALIDO);
      doc.setValue("DESCRICAO", linhas.value(QStringLiteral("DESCRICAO")));
      doc.setValue(valor, linhas.value(QStringLiteral("ORCADA_INICIAL_ANTERIOR")));
      if (!seguinte) doc.setValue("VALOR2", linhas.value(QStringLiteral("REALIZADO_ANTERIOR")));
    }
    doc.post();
    ++I;
    GAUGE(TTela::Gauge::Parte, -99, true, -99);
  }
  doc.mergeChangeLog();
  doc.saveToFile(documento(documentos::kReceita), SaveOption::SkipDiskSync);
  return I;
}

void TdmGeradorBimestral::GERA_RECEITAS() {
  CRIA_DOC_RECEITA();
  PREFIXO = QStringLiteral("V");
  PLANILHA = QStringLiteral("1");

  STATUS_ARQUIVO("Balancete da Receita - Exercicio " + ANO, QStringLiteral("2"));
  STATUS_TXT = QStringLiteral("1");
  I = 0;
  GAUGE(TTela::Gauge::Parte, 0, false, -99);
  if (somaReceitas(dm_.Conexao(), "01/01/" + ANO, false) == 0) STATUS_TXT = QStringLiteral("3");
  GAUGE(TTela::Gauge::Todos, -99, true, -99);
  STATUS_ARQUIVO(QString(), STATUS_TXT);

  if (periodo_.anual()) {
    STATUS_ARQUIVO("Balancete da Receita - Exercicio " + QString::number(ANO.toInt() + 1), QStringLiteral("2"));
    STATUS_TXT = QStringLiteral("1");
    I = 0;
    GAUGE(TTela::Gauge::Parte, 0, false, -99);
    if (somaReceitas(conexaoSeguinte(), DTI, true) == 0) STATUS_TXT = QStringLiteral("3");
    STATUS_ARQUIVO(QString(), STATUS_TXT);
  }

  escreveReceitas();
}
