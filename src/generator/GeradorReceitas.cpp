// Revenue figures: forecast and collected revenue per SIOPE account, deductions with the opposite sign.
#include <QDate>

#include "data/Tdm.h"
#include "generator/DocumentosTrabalho.h"
#include "generator/TdmGeradorBimestral.h"
#include "generator/Valores.h"


void TdmGeradorBimestral::CRIA_DOC_RECEITA() {
  valores::recriaDocumento(documento(documentos::kReceita), documentos::camposReceita());
  valores::recriaDocumento(documento(documentos::kReceitaNaoRelacionada), documentos::camposReceitaNaoRelacionada());
}

QString TdmGeradorBimestral::consultaReceita() const {
  // Both halves are joined with UNION ALL: two deductions that happen to be equal in every column are
  // still two deductions.
  return "SELECT     RECDIS.EMPRESA, RECDIS.CONTA_SIOPE AS CODRE, A.NOME7 AS DESCRICAO,     SUM(A.ORCADA_ATUAL) AS "
         "ORCADA_INICIAL_ANTERIOR,     SUM(A.MES) AS REALIZADO_ANTERIOR FROM RECEITA_NIVEL(:DATAINI,:DATAFIM) A "
         "INNER JOIN RECDIS ON RECDIS.FICHA = A.FICHA  WHERE      (RECDIS.EXTRA = 'N') AND " +
         FILTRO_CONTAS + "GROUP BY 1,2,3 " + "UNION ALL " + "SELECT " +
         "   (SELECT FIRST 1 X.EMPRESA FROM RECORC_DEDUCOES Z " +
         "                             INNER JOIN RECDIS X ON X.FICHA = Z.FICHA " +
         "                             WHERE Z.CONTA_SIOPE = A.CONTA_SIOPE) AS EMPRESANOME, " +
         "   A.CONTA_SIOPE AS CODRE, " + "   T.NOMRE AS DESCRICAO, " + "   (SUM(A.VALOR)*-1) AS ORCADA_INICIAL_ANTERIOR, " +
         "   ((SELECT COALESCE(SUM(Z.VAREC),0) FROM RECEIT Z " +
         "                                    inner join RECDIS B on B.FICHA = Z.FICHADEDUZ " +
         "                                    WHERE Z.fichadeduz = A.FICHA " +
         "                                    AND Z.DTLAN >=:DATAINI AND Z.DTLAN<=:DATAFIM)*-1) AS REALIZADO_ANTERIOR " +
         "FROM RECORC_DEDUCOES A " + "INNER JOIN RECTAB T ON T.CODRE = A.CODRE " +
         "GROUP BY A.FICHA, A.CONTA_SIOPE, T.NOMRE " + "ORDER BY 2";
}

int TdmGeradorBimestral::somaReceitas(QSqlDatabase db, const QString& dataIni, bool seguinte) {
  ClientDataSet linhas(QStringLiteral("qrReceita"));
  const QDate ini = QDate::fromString(dataIni, QStringLiteral("dd/MM/yyyy"));
  const QDate fim = QDate::fromString(DTF, QStringLiteral("dd/MM/yyyy"));
  linhas.loadFromSql(db, consultaReceita(), QVariantMap{{QStringLiteral(":DATAINI"), ini}, {QStringLiteral(":DATAFIM"), fim}});
  const QString empresa = entidade();
  if (!empresa.isEmpty()) {
    linhas.setFilter(" EMPRESA = " + empresa + " ");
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
