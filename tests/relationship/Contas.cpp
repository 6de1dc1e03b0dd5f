/*
 * Extends Cidade with accounts to relate. SetUp loads 2018 revenue and the 2019 budget, and writes
 * the SIOPE revenue and expense code lists with titles. It adds revenue records to both years'
 * databases and clears CONTA_SIOPE on chosen revenue rows and expense categories. It also fills
 * the state correlation table in a separate TABDEF database. The helpers read CONTA_SIOPE back as
 * trimmed text, with "null" for NULL and, for the next year, "(sem linha)" when the row is
 * missing.
 */
#include "Contas.h"

#include <QSqlQuery>
#include <QUuid>

#include "db/SuiteAccount.h"
#include "platform/db/Firebird.h"

void Contas::SetUp() {
  Cidade::SetUp();
  municipio->receitas2018();
  municipio->orcamento2019();
  // Each entry is a SIOPE code, its title and a third flag column.
  municipio->listaSiope("SIOPE_RECEITA_2016.XML", {{"41000000000", "RECEITAS CORRENTES", "N"},
                                                   {"41112010100", "IPTU", "#1"},
                                                   {"41113030100", "ITBI", "N"},
                                                   {"41113050100", "Taxa de Licença", "#2"},
                                                   {"41718051100", "Salário-Educação", "#3"},
                                                   {"47210290100", "Contribuição Patronal Intra", "#5"},
                                                   {"49000000000", "DEDUÇÕES", "N"},
                                                   {"49511120100", "Dedução IPTU", "#4"}});
  municipio->listaSiope("SIOPE_DESPESA_2017.XML", {{"30000000000", "DESPESAS CORRENTES", "N"},
                                                   {"33190110000", "Vencimentos", "#1"},
                                                   {"33190130000", "Obrigações Patronais", "#2"},
                                                   {"33390300000", "Material de Consumo", "N"},
                                                   {"33390390000", "Outros Serviços", "#3"}});
  // Row 20 and its revenue code go into both the current and the next year's database.
  for (QSqlDatabase db : {municipio->atual, municipio->seguinte}) {
    municipio->sql(db, "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112', 'IMPOSTOS SOBRE O PATRIMÔNIO')");
    municipio->sql(db, "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, PREVISAO) VALUES (20, '1112', 1, 'N', 0)");
  }
  sql("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('2110.01.0.1', 'Operações de Crédito')");
  sql("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, PREVISAO) VALUES (21, '2110.01.0.1', 1, 'N', 0)");
  // Rows 2, 3 and 5 lose their code, so the command has these to relate.
  sql("UPDATE RECDIS SET CONTA_SIOPE = NULL WHERE FICHA IN (2, 3, 5)");
  // A category only the empty prefix relates, used by an education record.
  sql("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, TIPO, CFPRO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, "
      "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO, DOTAC) VALUES (117, 1, 'N', 'EF', "
      "'12.361.0001.2001', '12', '361', '0001', '2001', '4.4.90.52.00', '4', '4', '90', '52', '00', '001', '0001', 50)");
  sql("UPDATE TABCATEC SET CONTA_SIOPE = NULL WHERE CATEC IN ('3.3.90.30.00', '4.4.90.52.00')");

  // A new connection name on every SetUp, so this open never reuses a name already in use.
  const QString nome = "tabdef-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  {
    QSqlDatabase tabdef =
        fb::open({inst.database("QUAX_8/TABDEF/TCE_PCASP.FDB"), suite::account(), {}}, nome);
    // Each tuple is UF, current revenue code and previous code.
    for (const char* par : {"('SP', '11120101', '1112010100')", "('SP', '17180511', '1718051100')",
                            "('SP', '121029019', '1210290100')", "('RJ', '21100101', '2110010100')"})
      fb::exec(tabdef, "INSERT INTO CORRELACAO_RECEITA (UF, CODRE_ATUAL, CODRE_ANT) VALUES " + QString(par));
  }
  fb::close(nome);
}

void Contas::prontoParaGerar() {
  sql("UPDATE DESDIS SET SIOPE_ID = 13 WHERE FICHA = 115");
  sql("UPDATE DESDIS SET EDCRECHE = 'S', EDPREESCOLA = 'N' WHERE FICHA = 116");
}

QString Contas::conta(const QString& consulta) {
  const QVariant v = valor(consulta);
  // A missing row also gives "null", since valor returns an empty QVariant then.
  return v.isNull() ? QStringLiteral("null") : v.toString().trimmed();
}

QString Contas::receitaSeguinte(int ficha) {
  QSqlQuery q = fb::exec(municipio->seguinte, "SELECT CONTA_SIOPE FROM RECDIS WHERE FICHA = " + QString::number(ficha));
  // Unlike conta, a missing row is reported apart from a NULL code.
  if (!q.next()) return QStringLiteral("(sem linha)");
  return q.value(0).isNull() ? QStringLiteral("null") : q.value(0).toString().trimmed();
}
