// Expense figures: four sections of DESPESA_NIVEL queries per sub-function, merged per SIOPE worksheet
// field and account into the expense work document.

#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "generator/DocumentosTrabalho.h"
#include "generator/TdmGeradorBimestral.h"
#include "generator/Valores.h"
#include "platform/db/Firebird.h"
#include "platform/ui/UserInterface.h"

struct TdmGeradorBimestral::Consulta {
  QString subfuncao;    // a code, or empty with `lista`
  QString campoPadrao;  // default worksheet field; empty: only records with a SIOPE field give lines
  QString coluna;       // EDCRECHE / EDPREESCOLA, or empty
  QString rotulo;       // NOME_PLANILHA of the rows it adds
  bool lista = false;   // the sub-function list
};

namespace {

const QString kLista =
    QStringLiteral("'121','122','123','125','126','128','131','306','331','841','842','843','844','846'");
const QString kTiposProprios = QStringLiteral("'EI','EF','NV'");
const QString kTiposFundeb = QStringLiteral("'FM','FO'");
const QString kTiposVinculado = QStringLiteral("'EF','EI','ED','NV'");
const QString kTiposSalario = QStringLiteral("'EF','EI','ED','NV','QE'");
const QString kCauda = QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7, 8 ORDER BY D.SUBFUNCAO, C.CONTA_SIOPE ");

bool preenchido(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }

QString codigoDe(const ClientDataSet& linhas, const QString& campo) {
  return valores::semBrancosFinais(linhas.value(campo).toString());
}

// The worksheet field of a query row: its SIOPE field when the record has one, else the default.
QString campoDaLinha(const ClientDataSet& linhas, const QString& campoPadrao) {
  if (preenchido(linhas.value(QStringLiteral("SIOPE_ID"))))
    return linhas.value(QStringLiteral("CAMPO_PLANILHA")).toString().trimmed();
  return campoPadrao;
}

}  // namespace

void TdmGeradorBimestral::CRIA_DOC_DESPESA() {
  valores::recriaDocumento(documento(documentos::kDespesa), documentos::camposDespesa());
  valores::recriaDocumento(documento(documentos::kDespesaNaoRelacionada), documentos::camposDespesaNaoRelacionada());
}

QString TdmGeradorBimestral::LISTA_CODIGOS(const QString& sql) {
  const RowSet r = dm_.consultaExercicio(sql);
  QStringList valores;
  for (const QVariantList& row : r.rows) valores << "'" + row.value(0).toString().replace('\'', "''") + "'";
  return valores.isEmpty() ? QStringLiteral("''") : valores.join(',');
}

void TdmGeradorBimestral::MONTA_FILTRO_SALARIO() {
  const bool porVinculo = dm_.est() != QLatin1String("RS") || siapc() == QLatin1String("V");
  if (porVinculo) {
    const QString lista = LISTA_CODIGOS(
        "SELECT DISTINCT (RECDIS.VINGRUPO||RECDIS.VINCODIGO)  FROM RECDIS  INNER JOIN RECTAB ON "
        "RECTAB.CODRE=RECDIS.CODRE  WHERE   (RECDIS.CODRE LIKE '1718.05.1.1%')");
    FILTRO_SALARIO = SALARIO_ENTRA ? "AND ((D.VINGRUPO||D.VINCODIGO) IN (" + lista + ")) "
                                   : "AND ((D.VINGRUPO||D.VINCODIGO) NOT IN (" + lista + ")) ";
  } else {
    const QString lista = LISTA_CODIGOS(
        "SELECT RECDIS.FONCODIGO  FROM RECDIS  INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE  WHERE   "
        "(RECDIS.CODRE LIKE '1718.05.1.1%')");
    FILTRO_SALARIO = SALARIO_ENTRA ? "AND ((D.FONCODIGO) IN (" + lista + ")) "
                                   : "AND ((D.FONCODIGO) NOT IN (" + lista + ")) ";
  }
}

bool TdmGeradorBimestral::VERIFICA_366() {
  const RowSet r = dm_.consultaExercicio(
      "SELECT DISTINCT D.FICHA, D.SIOPE_ID, D.SUBFUNCAO, D.TIPO, D.DOTAC, T.CATEC, T.NOME FROM DESDIS D INNER JOIN "
      "TABCATEC AS T ON T.CATEC = D.CATEC WHERE D.EXTRA = 'N' AND D.SUBFUNCAO in ('366', '367', '368') AND D.FUNCAO "
      "= '12' ORDER BY T.CATEC ");
  const int coluna = r.fieldIndex(QStringLiteral("SIOPE_ID"));
  for (const QVariantList& row : r.rows)
    if (!preenchido(row.value(coluna))) return true;
  return false;
}

bool TdmGeradorBimestral::VERIFICA_FONCODIGO() {
  for (;;) {
    const RowSet r = dm_.consultaExercicio(
        "SELECT DISTINCT DESDIS.FONCODIGO, FONCODIGO.FONCODIGODESC, FONCODIGO.VINCULADO FROM DESDIS INNER JOIN "
        "FONCODIGO on DESDIS.FONCODIGO = FONCODIGO.FONCODIGO WHERE DESDIS.FUNCAO = '12' ORDER BY DESDIS.FONCODIGO ");
    QStringList proprios;
    for (int i = 0; i < r.rows.size(); ++i)
      if (r.value(i, QStringLiteral("VINCULADO")).toString().trimmed() == QLatin1String("N"))
        proprios << r.value(i, QStringLiteral("FONCODIGO")).toString().replace('\'', "''");
    if (!proprios.isEmpty()) {
      FILTRO_RECURSO = "AND (D.FONCODIGO IN ('" + proprios.join(QStringLiteral("','")) + "'" + "))";
      return true;
    }
    ui::showMessage(QStringLiteral("Não Existem Recursos Próprios Selecionados, por favor selecione !"),
                    QStringLiteral("Atenção"), ui::Icon::Warning);
    // A user who leaves the window without choosing leaves the check too: the run is refused.
    if (!ui::port().openWindow({QStringLiteral("TfrmRecursos"), {}}).confirmed) return false;
  }
}

bool TdmGeradorBimestral::VERIFICA_FILTRO_VINCULO() {
  for (;;) {
    const RowSet r =
        dm_.consultaExercicio(QStringLiteral("SELECT COALESCE(CADCLI.SIOPE_VINCULO,'') AS SIOPE_VINCULO FROM CADCLI"));
    const QString vinculos = r.isEmpty() ? QString() : r.rows.first().value(0).toString();
    QString texto;
    for (int i = 0; i + 3 <= vinculos.size(); i += 3)
      texto += " (D.VINGRUPO = '" + vinculos.mid(i, 3).replace('\'', "''") + "') OR ";
    if (!texto.isEmpty()) {
      texto.chop(3);
      FILTRO_RECURSO_VINCULADO = " AND (" + texto + ") ";
      return true;
    }
    ui::showMessage(QStringLiteral("Não Existem Recursos Vinculados Selecionados, por favor selecione !"),
                    QStringLiteral("Atenção"), ui::Icon::Warning);
    if (!ui::port().openWindow({QStringLiteral("TFrmVinculo"), {}}).confirmed) return false;
  }
}

QString TdmGeradorBimestral::cabecalhoDespesa(bool comValores, const QString& tipos) const {
  const QString valores =
      comValores ? QStringLiteral(", (SUM(A.DOTAC) + SUM(A.ALTDO)) AS DOT_ATUAL, SUM(A.EMPATUAL) AS EMPENHADO, "
                                  "SUM(A.LIQATUAL) AS LIQUIDADO, SUM(A.PAGOATUAL) AS PAGO")
                 : QString();
  return "SELECT D.FICHA, D.CATEC, D.SUBFUNCAO, C.NOME, D.SIOPE_ID, M.CAMPO_PLANILHA, D.TIPO, C.CONTA_SIOPE as "
         "CODIGO" +
         valores + " FROM DESPESA_NIVEL('" + dataComPontos(DTI) + "','" + dataComPontos(DTF) + "') as A " +
         "INNER JOIN DESDIS AS D on D.FICHA = A.FICHA " + "INNER JOIN TABCATEC AS C on C.CATEC = A.CATEC " +
         "LEFT JOIN SIOPE_TIPO M ON M.SIOPE_ID = D.SIOPE_ID " + "WHERE (D.EXTRA = 'N') " + "    AND (D.TIPO IN (" +
         tipos + ")) " + "    AND (D.FUNCAO = '12') ";
}

QString TdmGeradorBimestral::clausulaSubfuncao(const Consulta& c) const {
  return c.lista ? "     AND (D.SUBFUNCAO IN (" + kLista + ")) " : "    AND (D.SUBFUNCAO = '" + c.subfuncao + "') ";
}

QString TdmGeradorBimestral::clausulaEntidade() const {
  // Only a number reaches this point (the input check refuses anything else).
  const QString empresa = entidade();
  return empresa.isEmpty() ? QString() : " AND (D.EMPRESA = " + empresa + ") ";
}

QString TdmGeradorBimestral::clausulaColuna(const Consulta& c) {
  return c.coluna.isEmpty() ? QString() : " AND (D." + c.coluna + " = 'S')";
}

void TdmGeradorBimestral::SOMA_DESPESA(Secao secao, const Consulta& c) {
  // The resource filter also narrows the following year's query; section C and D add the salário filter there.
  QString tipos, filtroRecurso, filtroExtra2, tiposSeguinte;
  switch (secao) {
    case Secao::Proprios:
      tipos = kTiposProprios;
      filtroRecurso = FILTRO_RECURSO;
      tiposSeguinte = kTiposProprios;
      break;
    case Secao::Fundeb:
      tipos = kTiposFundeb;
      tiposSeguinte = kTiposFundeb;
      break;
    case Secao::Vinculado:
      tipos = kTiposVinculado;
      filtroRecurso = FILTRO_RECURSO_VINCULADO;
      filtroExtra2 = FILTRO_SALARIO;
      tiposSeguinte = kTiposVinculado;
      break;
    case Secao::Salario:
      tipos = kTiposSalario;
      filtroExtra2 = FILTRO_SALARIO;
      tiposSeguinte = kTiposVinculado;
      break;
  }
  const QString sql = cabecalhoDespesa(true, tipos) + clausulaSubfuncao(c) + filtroRecurso + clausulaEntidade() +
                      clausulaColuna(c) + FILTRO_SALARIO + kCauda;
  ClientDataSet linhas(QStringLiteral("qrDespesa"));
  linhas.loadFromSql(dm_.Conexao(), sql);

  ClientDataSet doc(QStringLiteral("cdsDespesa"));
  doc.loadFromFile(documento(documentos::kDespesa));
  if (!linhas.isEmpty()) {
    const bool fundeb = secao == Secao::Fundeb;
    QSet<QString> seguinteSomado;  // accounts whose following-year appropriation this query already added
    for (linhas.first(); !linhas.eof(); linhas.next()) {
      const QString campo = campoDaLinha(linhas, c.campoPadrao);
      if (campo.isEmpty()) continue;
      const QString codigo = codigoDe(linhas, QStringLiteral("CODIGO"));
      const QString tipo = codigoDe(linhas, QStringLiteral("TIPO"));
      // The following year's appropriation of an account is fetched once per query: an account that comes
      // back after another one (the sub-function list) would otherwise add it twice.
      if (periodo_.anual() && !seguinteSomado.contains(codigo)) {
        SOMA_ORCADO_SEGUINTE(doc, codigo, campo, c, filtroRecurso, filtroExtra2, tiposSeguinte, tipo);
        seguinteSomado.insert(codigo);
      }

      const bool achou = fundeb ? doc.locate(QStringLiteral("PLANILHA;CODIGO;TIPO"), QVariantList{campo, codigo, tipo})
                                : doc.locate(QStringLiteral("PLANILHA;CODIGO"), QVariantList{campo, codigo});
      if (achou) {
        doc.edit();
        doc.setValue("VALOR1", valores::soma(doc.value("VALOR1"), linhas.value(QStringLiteral("DOT_ATUAL"))));
        doc.setValue("VALOR2", valores::soma(doc.value("VALOR2"), linhas.value(QStringLiteral("EMPENHADO"))));
        doc.setValue("VALOR3", valores::soma(doc.value("VALOR3"), linhas.value(QStringLiteral("LIQUIDADO"))));
        doc.setValue("VALOR4", valores::soma(doc.value("VALOR4"), linhas.value(QStringLiteral("PAGO"))));
      } else {
        doc.append();
        doc.setValue("PREFIXO", QStringLiteral("V"));
        doc.setValue("EMPRESA", QStringLiteral("1"));
        doc.setValue("PLANILHA", campo);
        doc.setValue("SUBFUNCAO", codigoDe(linhas, QStringLiteral("SUBFUNCAO")));
        doc.setValue("CODIGO", codigo);
        doc.setValue("DESCRICAO", linhas.value(QStringLiteral("NOME")));
        doc.setValue("NOME_PLANILHA", c.rotulo);
        doc.setValue("TIPO", tipo);
        doc.setValue("VALOR1", linhas.value(QStringLiteral("DOT_ATUAL")));
        doc.setValue("VALOR2", linhas.value(QStringLiteral("EMPENHADO")));
        doc.setValue("VALOR3", linhas.value(QStringLiteral("LIQUIDADO")));
        doc.setValue("VALOR4", linhas.value(QStringLiteral("PAGO")));
      }
      doc.post();
    }
    doc.mergeChangeLog();
    doc.saveToFile(documento(documentos::kDespesa), SaveOption::SkipDiskSync);
  }
  if (secao == Secao::Fundeb) {
    COPIA_FUNDEB(doc, c);
    doc.mergeChangeLog();
    doc.saveToFile(documento(documentos::kDespesa), SaveOption::SkipDiskSync);
  }
}

void TdmGeradorBimestral::SOMA_ORCADO_SEGUINTE(ClientDataSet& doc, const QString& codigo, const QString& campo,
                                               const Consulta& c, const QString& filtroExtra1,
                                               const QString& filtroExtra2, const QString& tipos,
                                               const QString& tipoDaLinha) {
  const QString sql =
      "SELECT D.FICHA, D.CATEC, D.SUBFUNCAO, C.NOME, D.SIOPE_ID, M.CAMPO_PLANILHA, D.TIPO, C.CONTA_SIOPE as CODIGO, "
      "(SUM(A.DOTAC)) AS DOT_ATUAL FROM DESPESA_NIVEL('" +
      dataComPontos(DTI) + "','" + dataComPontos(DTF) + "') as A " + "INNER JOIN DESDIS AS D on D.FICHA = A.FICHA " +
      "INNER JOIN TABCATEC AS C on C.CATEC = A.CATEC " + "LEFT JOIN SIOPE_TIPO M ON M.SIOPE_ID = D.SIOPE_ID " +
      "WHERE (D.EXTRA = 'N') " + "    AND (D.TIPO IN (" + tipos + ")) " + "    AND (D.FUNCAO = '12') " +
      "    AND (C.CONTA_SIOPE = '" + QString(codigo).replace('\'', "''") + "') " + clausulaSubfuncao(c) +
      filtroExtra1 + clausulaEntidade() + clausulaColuna(c) + filtroExtra2 + kCauda;
  ClientDataSet seguinte(QStringLiteral("qrSeguinte"));
  seguinte.loadFromSql(conexaoSeguinte(), sql);
  for (seguinte.first(); !seguinte.eof(); seguinte.next()) {
    if (doc.locate(QStringLiteral("PLANILHA;CODIGO"), QVariantList{campo, codigo})) {
      doc.edit();
      doc.setValue("VALOR5", valores::soma(doc.value("VALOR5"), seguinte.value(QStringLiteral("DOT_ATUAL"))));
    } else {
      doc.append();
      doc.setValue("PREFIXO", QStringLiteral("V"));
      doc.setValue("EMPRESA", QStringLiteral("1"));
      doc.setValue("PLANILHA", campo);
      doc.setValue("SUBFUNCAO", codigoDe(seguinte, QStringLiteral("SUBFUNCAO")));
      doc.setValue("CODIGO", codigo);
      doc.setValue("DESCRICAO", seguinte.value(QStringLiteral("NOME")));
      doc.setValue("NOME_PLANILHA", c.rotulo);
      doc.setValue("TIPO", tipoDaLinha);
      doc.setValue("VALOR5", seguinte.value(QStringLiteral("DOT_ATUAL")));
    }
    doc.post();
  }
}

void TdmGeradorBimestral::COPIA_FUNDEB(ClientDataSet& doc, const Consulta& c) {
  const auto consulta = [&](const QString& tipo) {
    const QString sql = cabecalhoDespesa(false, "'" + tipo + "'") + clausulaSubfuncao(c) + clausulaEntidade() +
                        clausulaColuna(c) + kCauda;
    auto linhas = std::make_unique<ClientDataSet>();
    linhas->loadFromSql(dm_.Conexao(), sql);
    return linhas;
  };
  auto fo = consulta(QStringLiteral("FO"));
  auto fm = consulta(QStringLiteral("FM"));
  QSet<QString> codigosFm;
  for (fm->first(); !fm->eof(); fm->next()) codigosFm.insert(codigoDe(*fm, QStringLiteral("CODIGO")));

  for (fo->first(); !fo->eof(); fo->next()) {
    const QString codigo = codigoDe(*fo, QStringLiteral("CODIGO"));
    if (codigo.startsWith("333") || codigo.startsWith("332") || codigo.startsWith("344") || codigo.startsWith("345"))
      continue;
    if (codigosFm.contains(codigo)) continue;
    if (doc.locate(QStringLiteral("CODIGO;TIPO;FUNDEB_COPIA"), QVariantList{codigo, QStringLiteral("FM"), QStringLiteral("S")}))
      continue;
    const QString campo = campoDaLinha(*fo, c.campoPadrao);
    if (campo.isEmpty()) continue;
    doc.append();
    doc.setValue("PREFIXO", QStringLiteral("V"));
    doc.setValue("EMPRESA", QStringLiteral("1"));
    doc.setValue("PLANILHA", campo);
    doc.setValue("SUBFUNCAO", codigoDe(*fo, QStringLiteral("SUBFUNCAO")));
    doc.setValue("CODIGO", codigo);
    doc.setValue("DESCRICAO", fo->value(QStringLiteral("NOME")));
    doc.setValue("NOME_PLANILHA", QString());
    doc.setValue("TIPO", QStringLiteral("FM"));
    doc.setValue("FUNDEB_COPIA", QStringLiteral("S"));
    for (const char* v : {"VALOR1", "VALOR2", "VALOR3", "VALOR4"}) doc.setValue(QString::fromLatin1(v), 0.0);
    doc.post();
  }
}

void TdmGeradorBimestral::executaSecao(Secao secao, const QString& caption, const QList<Consulta>& consultas) {
  STATUS_ARQUIVO(caption, QStringLiteral("2"));
  GAUGE(TTela::Gauge::Parte, 0, false, static_cast<int>(consultas.size()));
  I = 0;
  if (secao == Secao::Vinculado || secao == Secao::Salario) {
    SALARIO_ENTRA = secao == Secao::Salario;
    MONTA_FILTRO_SALARIO();
  }
  for (const Consulta& c : consultas) {
    if (secao == Secao::Vinculado) ANO = config::lerQuaxIni().value(QStringLiteral("QUAX"), QStringLiteral("ano"));
    SOMA_DESPESA(secao, c);
    GAUGE(TTela::Gauge::Parte, -99, true, -99);
  }
  ClientDataSet doc;
  doc.loadFromFile(documento(documentos::kDespesa));
  I = doc.recordCount();
  GAUGE(TTela::Gauge::Todos, -99, true, -99);
  STATUS_ARQUIVO(QString(), QStringLiteral("1"));
}

void TdmGeradorBimestral::GERA_DESPESAS() {
  if (!carregaLista(ARQUIVO_SIOPE_DESPESA)) return;
  CRIA_DOC_DESPESA();

  const auto lista = [](const QString& campo) { return Consulta{QString(), campo, QString(), QString(), true}; };
  const auto sub = [](const QString& s, const QString& campo, const QString& coluna = {}, const QString& rotulo = {}) {
    return Consulta{s, campo, coluna, rotulo, false};
  };
  const auto comRotulo = [](QList<Consulta> consultas, const QString& rotulo) {
    for (Consulta& c : consultas)
      if (c.rotulo.isEmpty()) c.rotulo = rotulo;
    return consultas;
  };

  const QString proximo = QString::number(ANO.toInt() + 1);
  executaSecao(Secao::Proprios, "Despesas Próprias Custeadas C/ Impostos e Transferências - Exercício " + ANO,
               comRotulo({sub("242", "664"), sub("243", "665"), sub("271", "238"), sub("272", "239"),
                          sub("273", "240"), sub("274", "173"), sub("361", "7"), sub("362", "189"),
                          sub("363", "298"), sub("364", "307"),
                          sub("365", "712", "EDCRECHE",
                              "Despesas Próprias Custeadas Com Impostos e Transferências - Creche"),
                          sub("365", "11", "EDPREESCOLA",
                              "Despesas Próprias Custeadas Com Impostos e Transferências - Pré-Escola"),
                          sub("366", ""), sub("367", ""), sub("368", ""), sub("392", "337"), sub("695", "608"),
                          sub("722", "338"), sub("812", "602"), sub("813", "609"), lista("")},
                         "Despesas Próprias Custeadas Com Impostos e Transferências"));
  executaSecao(Secao::Fundeb, "FUNDEB - Exercício " + ANO + " / " + proximo,
               comRotulo({sub("361", "32"), sub("365", "730", "EDCRECHE", "Despesas com o FUNDEB - Creche"),
                          sub("365", "359", "EDPREESCOLA", "Despesas com o FUNDEB - Pré-Escola"), sub("366", ""),
                          sub("367", ""), sub("368", ""), lista("")},
                         "Despesas com o FUNDEB"));
  executaSecao(Secao::Vinculado, "Despesas Custeadas C/ Recurso Vinculado - Exercício " + ANO,
               comRotulo({sub("361", "1176"), sub("362", "1190"), sub("363", "1217"), sub("364", "1205"),
                          sub("365", "1229", "EDCRECHE", "Despesas Custeadas c/ Recurso Vinculado - (Creche)"),
                          sub("365", "1242", "EDPREESCOLA", "Despesas Custeadas c/ Recurso Vinculado - (Pré-Escola)"),
                          sub("366", ""), sub("367", ""), sub("368", ""), lista("")},
                         "Despesas Custeadas c/ Recurso Vinculado "));
  executaSecao(Secao::Salario, "Salário Educação - Exercício " + ANO,
               comRotulo({sub("361", "771"), sub("362", "784"), sub("363", "797"),
                          sub("365", "808", "EDCRECHE", "Salario Educação - (Creche)"),
                          sub("365", "820", "EDPREESCOLA", "Salario Educação - (Pré-Escola)"), sub("366", ""),
                          sub("367", ""), sub("368", ""), lista("")},
                         "Salario Educação"));
  escreveDespesas();
}
