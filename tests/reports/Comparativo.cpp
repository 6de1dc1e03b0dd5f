/*
 * Builds one small municipality twice over: as constant in-memory tables of budget records
 * (fichas), appropriation changes, commitments, liquidations and payments, and as rows that cria
 * inserts into the installation's current exercise database. valores works out a ficha's nine
 * amounts for a period from the in-memory tables alone, so expected totals never come from the
 * database. campo turns a report field name into the code printed for that ficha. Each table is a
 * function-local static built on first call, and cria and valores read the same instances.
 */
#include "Comparativo.h"

#include "platform/db/Firebird.h"

namespace comparativo {
namespace {

// Every fixture date falls in 2018, so a date is given only by month and day.
QDate d(int mes, int dia) { return QDate(2018, mes, dia); }

// Builds a SQL literal: an empty value becomes NULL, so "" gives NULL and "S" gives 'S'.
QString q(const QString& v) { return v.isEmpty() ? QStringLiteral("NULL") : '\'' + v + '\''; }

void exec(QSqlDatabase db, const QString& sql) { fb::exec(db, sql); }

// Each entry of linhas is a complete VALUES list for the given columns, and each entry becomes one
// INSERT.
void nomes(QSqlDatabase db, const QString& tabela, const QString& colunas, const QStringList& linhas) {
  for (const QString& l : linhas) exec(db, "INSERT INTO " + tabela + " (" + colunas + ") VALUES (" + l + ")");
}

}  // namespace

// ORGAO and UNIDADE carry the codes above them, as the report prints them: ficha 303 gives ORGAO
// "0102" and UNIDADE "0102002". The catec parts come from splitting catec on dots. A name not
// listed here gives an empty string.
QString Ficha::campo(const QString& nome) const {
  if (nome == "EMPRESA") return QString::number(empresa);
  if (nome == "PODER") return poder;
  if (nome == "ORGAO") return poder + orgao;
  if (nome == "UNIDADE") return poder + orgao + unidade;
  if (nome == "FUNCAO") return funcao;
  if (nome == "SUBFUNCAO") return subfuncao;
  if (nome == "PROGRAMA") return programa;
  if (nome == "PROJATIV") return projativ;
  if (nome == "CFPRO") return cfpro();
  if (nome == "ACAO") return acao;
  if (nome == "CATEGORIA") return categoria();
  if (nome == "GRUPO") return grupo();
  if (nome == "MODALIDADE") return modalidade();
  if (nome == "ELEMENTO") return elemento();
  if (nome == "DESDOBRO") return desdobro();
  if (nome == "CATEC") return catec;
  if (nome == "FONINDUSO") return QString::number(foninduso);
  if (nome == "FONGRUPO") return fongrupo;
  if (nome == "FONCODIGO") return foncodigo;
  if (nome == "FONRO") return QString::number(fonro);
  if (nome == "VINGRUPO") return vingrupo;
  if (nome == "VINCODIGO") return vincodigo;
  if (nome == "FICHA") return QString::number(ficha);
  if (nome == "FONTE_STN") return fonteStn;
  return {};
}

// Fields run in Ficha's declaration order, ficha number first. 305 has an empty fonteStn, which
// cria stores as NULL. 306 belongs to entity 3 and is the only one with modality 91. 303 and 307
// are the only ones with creche and pre-school flags.
const std::vector<Ficha>& fichas() {
  static const std::vector<Ficha> lista = {
      {301, 1, "01", "01", "001", "12", "361", "0001", "2001", "0001", "3.1.90.11.00", 1, "001", "0001", 1, "1.500",
       "001", "001", "EF", 100000, "", ""},
      {302, 1, "01", "01", "001", "12", "361", "0001", "2001", "0001", "3.3.90.30.00", 1, "001", "0001", 1, "1.500",
       "001", "001", "EF", 20000, "", ""},
      {303, 1, "01", "02", "002", "12", "365", "0002", "2002", "0001", "3.1.90.11.00", 2, "002", "0002", 2, "1.540",
       "002", "005", "FO", 50000, "S", "N"},
      {304, 2, "02", "01", "001", "04", "122", "0003", "2003", "0001", "3.3.90.39.00", 1, "001", "0001", 1, "1.500",
       "001", "001", "EF", 8000, "", ""},
      {305, 2, "02", "01", "001", "04", "122", "0003", "2003", "0001", "4.4.90.52.00", 1, "001", "0001", 1, "",
       "001", "002", "ED", 3000, "", ""},
      {306, 3, "01", "01", "001", "12", "361", "0001", "2001", "0001", "3.3.91.39.00", 1, "001", "0003", 1, "1.500",
       "001", "001", "EF", 5000, "", ""},
      {307, 1, "01", "02", "002", "12", "365", "0002", "2002", "0001", "3.3.90.39.00", 2, "002", "0002", 2, "1.540",
       "002", "005", "FM", 12000, "N", "S"},
  };
  return lista;
}

// valores counts every change dated on or before the period end, including changes before the
// period start.
const std::vector<Alteracao>& alteracoes() {
  static const std::vector<Alteracao> lista = {
      {301, d(2, 10), 10000}, {301, d(3, 5), -2000}, {303, d(1, 20), 5000}, {304, d(2, 1), -1000}};
  return lista;
}

const std::vector<Empenho>& empenhos() {
  static const std::vector<Empenho> lista = {
      {1, 301, d(1, 10), 50000, false}, {2, 301, d(2, 15), 8000, true}, {3, 302, d(2, 1), 5000, false},
      {4, 303, d(1, 5), 20000, false},  {5, 304, d(3, 10), 4000, false}, {6, 306, d(2, 20), 1500, false},
      {7, 307, d(2, 25), 3000, true}};
  return lista;
}

const std::vector<Baixa>& liquidacoes() {
  static const std::vector<Baixa> lista = {{1, d(1, 31), 40000}, {1, d(2, 20), 5000}, {2, d(2, 16), 8000},
                                           {3, d(2, 5), 5000},   {4, d(2, 10), 10000}, {5, d(3, 15), 4000},
                                           {7, d(2, 26), 1000}};
  return lista;
}

const std::vector<Baixa>& pagamentos() {
  static const std::vector<Baixa> lista = {
      {1, d(2, 5), 35000}, {2, d(2, 17), 6000}, {3, d(2, 6), 4000}, {4, d(3, 1), 10000}, {7, d(3, 1), 1000}};
  return lista;
}

// Worked example for ficha 301, Feb 1 to 28, without reserve. The appropriation is 100000 plus the
// Feb 10 change of 10000, giving 110000; the Mar 5 change is later than the period end. Commitment
// 2 is a reserve commitment, so only commitment 1 counts, with 50000 committed, none of it in
// February. Its liquidations make 45000 in all (5000 in February), and its payments 35000 (all in
// February). Unprocessed mode then gives 15000 to pay and 60000 left; processed mode gives 10000
// and 5000.
Valores valores(const Ficha& f, const QDate& inicio, const QDate& fim, bool comReserva, bool processado) {
  double dotacao = f.dotac, empMes = 0, empAtual = 0, liqMes = 0, liqAtual = 0, pagoMes = 0, pagoAtual = 0;
  for (const Alteracao& a : alteracoes())
    if (a.ficha == f.ficha && a.data <= fim) dotacao += a.valor;
  for (const Empenho& e : empenhos()) {
    // Skipping a reserve commitment here also drops its liquidations and payments, because those
    // are summed only inside this commitment's loop.
    if (e.ficha != f.ficha || (e.reserva && !comReserva)) continue;
    if (e.data <= fim) empAtual += e.valor;
    if (e.data >= inicio && e.data <= fim) empMes += e.valor;
    for (const Baixa& l : liquidacoes()) {
      // A liquidation counts toward the cumulative amount up to the period end, and toward the
      // period amount only from the period start.
      if (l.empenho != e.empenho || l.data > fim) continue;
      liqAtual += l.valor;
      if (l.data >= inicio) liqMes += l.valor;
    }
    for (const Baixa& p : pagamentos()) {
      if (p.empenho != e.empenho || p.data > fim) continue;
      pagoAtual += p.valor;
      if (p.data >= inicio) pagoMes += p.valor;
    }
  }
  // With processado, the last two amounts are liquidated-but-unpaid and
  // committed-but-unliquidated. Otherwise they are committed-but-unpaid and the appropriation not
  // yet committed.
  const double aPagar = processado ? liqAtual - pagoAtual : empAtual - pagoAtual;
  const double ultimo = processado ? empAtual - liqAtual : dotacao - empAtual;
  return {dotacao, empMes, empAtual, liqMes, liqAtual, pagoMes, pagoAtual, aPagar, ultimo};
}

// Writes the code tables first, then one DESDIS row per ficha, then the changes, commitments,
// liquidations and payments, each from the same static tables that valores reads.
void cria(TestInstallation& inst) {
  QSqlDatabase db = inst.openCurrent();
  // The UPDATE has no WHERE clause, so it sets these columns on every CADCLI row.
  exec(db, "UPDATE CADCLI SET RD_DESPESANIVEL = 'F', RODAPE = 'Rodapé de teste', CLNT1 = 'MUNICÍPIO DE TESTE'");
  nomes(db, "TABEMPRESA", "EMPRESA, NOME, MNOME, TIPO",
        {"1, 'PREFEITURA MUNICIPAL', 'N', '1'", "2, 'CÂMARA MUNICIPAL', 'T', '2'",
         "3, 'FUNDO MUNICIPAL DE EDUCAÇÃO', 'T', '2'"});
  nomes(db, "TABEMPGRUPO", "GRUPO, DESCRICAO", {"10, 'EDUCAÇÃO'", "20, 'SEM ENTIDADES'"});
  nomes(db, "TABEMPREL", "GRUPO, EMPRESA", {"10, 1", "10, 3"});
  nomes(db, "TABPODER", "PODER, NOME", {"'01', 'EXECUTIVO'", "'02', 'LEGISLATIVO'"});
  nomes(db, "TABORGAO", "PODER, ORGAO, NOME",
        {"'01', '01', 'GABINETE'", "'01', '02', 'SECRETARIA DE EDUCAÇÃO'", "'02', '01', 'CÂMARA'"});
  nomes(db, "TABUNIDADE", "PODER, ORGAO, UNIDADE, NOME",
        {"'01', '01', '001', 'GABINETE DO PREFEITO'", "'01', '02', '002', 'ENSINO INFANTIL'",
         "'02', '01', '001', 'SECRETARIA DA CÂMARA'"});
  nomes(db, "TABFUNCAO", "FUNCAO, NOME", {"'04', 'ADMINISTRAÇÃO'", "'12', 'EDUCAÇÃO'"});
  nomes(db, "TABSUBFUNCAO", "SUBFUNCAO, NOME",
        {"'122', 'ADMINISTRAÇÃO GERAL'", "'361', 'ENSINO FUNDAMENTAL'", "'365', 'EDUCAÇÃO INFANTIL'"});
  nomes(db, "TABPROGRAMA", "PROGRAMA, NOME", {"'0001', 'ENSINO'", "'0002', 'CRECHES'", "'0003', 'GESTÃO'"});
  nomes(db, "TABPROJATIV", "PROJATIV, NOME",
        {"'2001', 'MANUTENÇÃO DO ENSINO'", "'2002', 'MANUTENÇÃO DAS CRECHES'", "'2003', 'MANUTENÇÃO DA CÂMARA'"});
  nomes(db, "TABACAO", "PROJATIV, ACAO, NOME",
        {"'2001', '0001', 'AÇÃO DO ENSINO'", "'2002', '0001', 'AÇÃO DAS CRECHES'", "'2003', '0001', 'AÇÃO DA CÂMARA'"});
  nomes(db, "TABCATEGORIA", "CATEGORIA, NOME", {"'3', 'DESPESAS CORRENTES'", "'4', 'DESPESAS DE CAPITAL'"});
  nomes(db, "TABGRUPO", "GRUPO, NOME", {"'1', 'PESSOAL'", "'3', 'OUTRAS DESPESAS CORRENTES'", "'4', 'INVESTIMENTOS'"});
  nomes(db, "TABMODALIDADE", "MODALIDADE, NOME", {"'90', 'APLICAÇÕES DIRETAS'", "'91', 'INTRA-ORÇAMENTÁRIA'"});
  nomes(db, "TABELEMENTO", "ELEMENTO, NOME",
        {"'11', 'VENCIMENTOS'", "'30', 'MATERIAL DE CONSUMO'", "'39', 'SERVIÇOS DE TERCEIROS'", "'52', 'EQUIPAMENTOS'"});
  // One TABCATEC row for each of the five distinct catec values in fichas(). Its parts come from
  // splitting on dots: "3.3.91.39.00" gives category 3, group 3, modality 91, element 39 and
  // subitem 00.
  for (const char* c : {"3.1.90.11.00", "3.3.90.30.00", "3.3.90.39.00", "4.4.90.52.00", "3.3.91.39.00"}) {
    const QStringList p = QString::fromLatin1(c).split('.');
    exec(db, QString("INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) VALUES "
                     "('%1', 'CATEGORIA %1', '%2', '%3', '%4', '%5', '%6')")
                 .arg(QString::fromLatin1(c), p[0], p[1], p[2], p[3], p[4]));
  }
  nomes(db, "FONINDUSO", "FONINDUSO, DESCRICAO", {"1, 'NÃO DESTINADO À CONTRAPARTIDA'", "2, 'CONTRAPARTIDA'"});
  nomes(db, "FONGRUPO", "FONGRUPO, FONGRUPODESC", {"'001', 'TESOURO'", "'002', 'OUTRAS FONTES'"});
  nomes(db, "FONCODIGO", "FONCODIGO, FONCODIGODESC, VINCULADO",
        {"'0001', 'RECURSOS ORDINÁRIOS', 'N'", "'0002', 'FUNDEB', 'S'", "'0003', 'SALÁRIO-EDUCAÇÃO', 'S'"});
  nomes(db, "FONRO", "FONRO, DESCRICAO", {"1, 'DETALHAMENTO UM'", "2, 'DETALHAMENTO DOIS'"});
  nomes(db, "FONTE_STN", "FONTE_STN, NOME", {"'1.500', 'RECURSOS NÃO VINCULADOS'", "'1.540', 'FUNDEB'"});
  nomes(db, "VINGRUPO", "VINGRUPO, VINGRUPONOME", {"'001', 'GERAL'", "'002', 'EDUCAÇÃO'"});
  nomes(db, "VINCODIGO", "VINGRUPO, VINCODIGO, VINCODIGONOME",
        {"'001', '001', 'LIVRE'", "'001', '002', 'OUTRO'", "'002', '005', 'FUNDEB 70'"});
  // Numeric fields are written bare and text fields go through q, so empty text is stored as NULL.
  // EXTRA is always 'N', and DOTAC is written with two decimals. The whole text column list fills
  // the single %3 placeholder.
  for (const Ficha& f : fichas())
    exec(db, QString("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, TIPO, CODLO, PODER, ORGAO, UNIDADE, CFPRO, FUNCAO, "
                     "SUBFUNCAO, PROGRAMA, PROJATIV, ACAO, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, "
                     "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, FONTE_STN, VINGRUPO, VINCODIGO, DOTAC, EDCRECHE, "
                     "EDPREESCOLA) VALUES (%1, %2, 'N', %3)")
                 .arg(f.ficha)
                 .arg(f.empresa)
                 .arg(QStringList{q(f.tipo), q(f.codlo()), q(f.poder), q(f.orgao), q(f.unidade), q(f.cfpro()),
                                  q(f.funcao), q(f.subfuncao), q(f.programa), q(f.projativ), q(f.acao), q(f.catec),
                                  q(f.categoria()), q(f.grupo()), q(f.modalidade()), q(f.elemento()), q(f.desdobro()),
                                  QString::number(f.foninduso), q(f.fongrupo), q(f.foncodigo),
                                  QString::number(f.fonro), q(f.fonteStn), q(f.vingrupo), q(f.vincodigo),
                                  QString::number(f.dotac, 'f', 2), q(f.creche), q(f.preEscola)}
                          .join(", ")));
  // The keys of the changes, liquidations and payments are running numbers from 1, restarted for
  // each table. Commitments keep their own numbers, which the liquidations and payments point to.
  int n = 0;
  for (const Alteracao& a : alteracoes())
    exec(db, QString("INSERT INTO DESALD (LANCAMENTO, FICHA, DTLAN, VALOR) VALUES (%1, %2, '%3', %4)")
                 .arg(++n).arg(a.ficha).arg(a.data.toString(Qt::ISODate)).arg(a.valor, 0, 'f', 2));
  // The reserve flag is stored as 'S' or 'N'; commitments 2 and 7 are the only 'S' rows.
  for (const Empenho& e : empenhos())
    exec(db, QString("INSERT INTO DESPES (EMPENHO, FICHA, DATAE, VADEM, RESERVA) VALUES (%1, %2, '%3', %4, '%5')")
                 .arg(e.empenho).arg(e.ficha).arg(e.data.toString(Qt::ISODate)).arg(e.valor, 0, 'f', 2)
                 .arg(e.reserva ? "S" : "N"));
  n = 0;
  for (const Baixa& l : liquidacoes())
    exec(db, QString("INSERT INTO DESLIQ (LIQUIDACAO, EMPENHO, DTLIQ, VALOR) VALUES (%1, %2, '%3', %4)")
                 .arg(++n).arg(l.empenho).arg(l.data.toString(Qt::ISODate)).arg(l.valor, 0, 'f', 2));
  n = 0;
  for (const Baixa& p : pagamentos())
    exec(db, QString("INSERT INTO DESPAG (PAGAMENTO, EMPENHO, DTPAG, VALOR) VALUES (%1, %2, '%3', %4)")
                 .arg(++n).arg(p.empenho).arg(p.data.toString(Qt::ISODate)).arg(p.valor, 0, 'f', 2));
}

}  // namespace comparativo
