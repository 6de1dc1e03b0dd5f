/*
 * Fills the current and following year's test databases with a small hand-written municipality,
 * writes SIOPE code list files, and scripts the generation window. The constructor opens both
 * connections from the installation, sets the state on CADCLI and inserts the same reference rows
 * into each: entities, program, action, economic categories, SIOPE types, sources and revenue
 * names. receitas2018, despesas2018 and orcamento2019 then add records and movements on those
 * connections. The anonymous-namespace helpers build SQL text by string formatting and run it
 * through Municipio::sql. TelaTeste answers the window's queries from its public fields and
 * records status rows for resumo to report.
 */
#include "Municipio.h"

#include <QDir>
#include <QFile>

#include "platform/db/Firebird.h"
#include "platform/text/Windows1252.h"

namespace {

// One education budget record with its commitment, liquidation and payment.
struct Ficha {
  int ficha;
  int empresa;
  const char* tipo;
  const char* subfuncao;
  // Must have five dot-separated parts, since insereFicha reads partes[0] to partes[4] into
  // CATEGORIA through DESDOBRO.
  const char* catec;
  // FONCODIGO is derived from its last two characters, left-padded with zeros to four, so "002"
  // gives '0002'.
  const char* fongrupo;
  // The first three characters become VINGRUPO and the rest VINCODIGO, so "003001" gives '003' and
  // '001'.
  const char* vinculo;  // VINGRUPO||VINCODIGO, or ""
  // Written with two decimals.
  double dotac;
  int siopeId;          // 0: none
  const char* creche;   // EDCRECHE, EDPREESCOLA: "S", "N" or "" (null)
  const char* preEscola;
};

// Turns a C string into an SQL literal: an empty one becomes NULL, any other is wrapped in single
// quotes.
QString texto(const char* v) { return *v ? "'" + QString::fromUtf8(v) + "'" : QString("NULL"); }

// Every record gets EXTRA 'N', function '12', program '0001' and action '2001', with CFPRO built
// from the subfunction, so "361" gives '12.361.0001.2001'.
void insereFicha(Municipio& m, QSqlDatabase db, const Ficha& f) {
  const QString catec = QString::fromLatin1(f.catec);
  const QStringList partes = catec.split('.');
  const QString vinculo = QString::fromLatin1(f.vinculo);
  // Each arg call fills the lowest placeholders still open: ficha is %1, empresa %2, the eight
  // strings %3 to %10 (%4 appears twice), the four after them %11 to %14, dotac %15 and the last
  // three %16 to %18. %13, %14 and %16 to %18 are unquoted because their values already carry
  // quotes or are NULL.
  m.sql(db, QString("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, TIPO, CFPRO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                    "CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO, VINGRUPO, "
                    "VINCODIGO, DOTAC, SIOPE_ID, EDCRECHE, EDPREESCOLA) VALUES (%1, %2, 'N', '%3', '12.%4.0001.2001', "
                    "'12', '%4', '0001', '2001', '%5', '%6', '%7', '%8', '%9', '%10', '%11', '%12', %13, %14, %15, "
                    "%16, %17, %18)")
                .arg(f.ficha)
                .arg(f.empresa)
                .arg(f.tipo, f.subfuncao, catec, partes[0], partes[1], partes[2], partes[3], partes[4])
                .arg(f.fongrupo, QString(f.fongrupo).right(2).rightJustified(4, '0'),
                     vinculo.isEmpty() ? "NULL" : "'" + vinculo.left(3) + "'",
                     vinculo.isEmpty() ? "NULL" : "'" + vinculo.mid(3) + "'")
                .arg(f.dotac, 0, 'f', 2)
                .arg(f.siopeId ? QString::number(f.siopeId) : QString("NULL"), texto(f.creche), texto(f.preEscola)));
}

// The commitment number is ficha times ten, so record 101 gets commitment 1010. The liquidation
// and payment reuse that number as their own key and share the commitment's date.
void movimento(Municipio& m, QSqlDatabase db, int ficha, const char* data, double empenho, double liquidado,
               double pago) {
  const int e = ficha * 10;
  m.sql(db, QString("INSERT INTO DESPES (EMPENHO, FICHA, DATAE, VADEM) VALUES (%1, %2, '%3', %4)")
                .arg(e).arg(ficha).arg(data).arg(empenho, 0, 'f', 2));
  // A zero liquidated or paid amount writes no row, which leaves room to insert those rows by
  // hand.
  if (liquidado > 0)
    m.sql(db, QString("INSERT INTO DESLIQ (LIQUIDACAO, EMPENHO, DTLIQ, VALOR) VALUES (%1, %1, '%2', %3)")
                  .arg(e).arg(data).arg(liquidado, 0, 'f', 2));
  if (pago > 0)
    m.sql(db, QString("INSERT INTO DESPAG (PAGAMENTO, EMPENHO, DTPAG, VALOR) VALUES (%1, %1, '%2', %3)")
                  .arg(e).arg(data).arg(pago, 0, 'f', 2));
}

// An empty account becomes NULL through texto, and the record is budgetary ('N') unless extra says
// otherwise.
void receita(Municipio& m, QSqlDatabase db, int ficha, const char* codre, int empresa, double previsao,
             const char* conta, const char* extra = "N") {
  m.sql(db, QString("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, PREVISAO, CONTA_SIOPE) VALUES "
                    "(%1, '%2', %3, '%4', %5, %6)")
                .arg(ficha).arg(codre).arg(empresa).arg(extra).arg(previsao, 0, 'f', 2).arg(texto(conta)));
}

// A fichaDeduz of zero writes NULL, so only collections given a record to deduct carry one.
void arrecadacao(Municipio& m, QSqlDatabase db, int lancamento, int ficha, const char* data, double valor,
                 int fichaDeduz = 0) {
  m.sql(db, QString("INSERT INTO RECEIT (LANCAMENTO, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (%1, %2, '%3', %4, %5)")
                .arg(lancamento).arg(ficha).arg(data).arg(valor, 0, 'f', 2)
                .arg(fichaDeduz ? QString::number(fichaDeduz) : QString("NULL")));
}

}  // namespace

// Both years get the same state and reference rows, so either connection can be used with the same
// codes.
Municipio::Municipio(TestInstallation& inst, const QString& estado) : inst_(inst) {
  atual = inst.openCurrent();
  seguinte = inst.openFollowing();
  // The update has no WHERE clause, so it sets the state on every CADCLI row.
  sql(atual, "UPDATE CADCLI SET EST = '" + estado + "'");
  sql(seguinte, "UPDATE CADCLI SET EST = '" + estado + "'");
  basicos(atual);
  basicos(seguinte);
}

// The query object returned by fb::exec is discarded.
void Municipio::sql(QSqlDatabase db, const QString& text) { fb::exec(db, text); }

void Municipio::basicos(QSqlDatabase db) {
  // Entity 1 has TIPO 'N', while entities 2 and 3 have 'T'.
  for (const char* e : {"(1, 'PREFEITURA MUNICIPAL', 'N', '1')", "(2, 'FUNDO MUNICIPAL DE EDUCAÇÃO', 'T', '2')",
                        "(3, 'CÂMARA MUNICIPAL', 'T', '2')"})
    sql(db, QString("INSERT INTO TABEMPRESA (EMPRESA, NOME, MNOME, TIPO) VALUES ") + QString::fromUtf8(e));
  sql(db, "INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0001', 'EDUCAÇÃO DE QUALIDADE')");
  sql(db, "INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('2001', 'MANUTENÇÃO DO ENSINO')");
  // Six categories; 4.4.90.52.00 has no SIOPE account (NULL).
  for (const char* c : {"('3.1.90.11.00', 'Vencimentos e Vantagens Fixas', '3','1','90','11','00', '33190110000')",
                        "('3.1.90.13.00', 'Obrigações Patronais', '3','1','90','13','00', '33190130000')",
                        "('3.1.90.14.00', 'Diárias', '3','1','90','14','00', '33190140000')",
                        "('3.3.90.30.00', 'Material de Consumo', '3','3','90','30','00', '33390300000')",
                        "('3.3.90.39.00', 'Outros Serviços; Pessoa Jurídica', '3','3','90','39','00', '33390390000')",
                        "('4.4.90.52.00', 'Equipamentos', '4','4','90','52','00', NULL)"})
    sql(db, "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPE) "
            "VALUES " + QString::fromUtf8(c));
  // SIOPE type 1 is tied to subfunction 366.
  sql(db, "INSERT INTO SIOPE_TIPO (SIOPE_ID, GRUPO, SUBFUNCAO, DESCRICAO, CAMPO_PLANILHA) VALUES "
          "(1, 1, '366', 'Educação de Jovens e Adultos', '1325')");
  // SIOPE type 2 has no subfunction.
  sql(db, "INSERT INTO SIOPE_TIPO (SIOPE_ID, GRUPO, SUBFUNCAO, DESCRICAO, CAMPO_PLANILHA) VALUES "
          "(2, 1, NULL, 'Administração Geral', '1400')");
  for (const char* f : {"('0001', 'RECURSOS PRÓPRIOS', 'N')", "('0002', 'TRANSFERÊNCIAS VINCULADAS', 'S')"})
    sql(db, "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC, VINCULADO) VALUES " + QString::fromUtf8(f));
  // Two codes share the name 'IPTU', and the ITBI name is padded with spaces on both sides.
  for (const char* r : {"('1112.01.0.1', 'IPTU')", "('1112.01.0.2', 'IPTU')", "('1113.03.0.1', '  ITBI  ')",
                        "('1113.05.0.1', 'Taxa de Licença')", "('1718.05.1.1', 'Transferências do Salário-Educação')",
                        "('7210.29.0.1', 'Contribuição Patronal Intra')", "('9999.99.9.9', 'Extra-orçamentária')"})
    sql(db, "INSERT INTO RECTAB (CODRE, NOMRE) VALUES " + QString::fromUtf8(r));
}

// Revenue records 1 to 5 and 7 for the current year, with forecasts, alterations, collections and
// deductions.
void Municipio::receitas2018() {
  receita(*this, atual, 1, "1112.01.0.1", 1, 100000, "41112010100");
  receita(*this, atual, 2, "1112.01.0.2", 2, 50000, "41112010100");
  receita(*this, atual, 3, "1718.05.1.1", 1, 80000, "41718051100");
  // Record 3 gets its link after the insert, since receita writes no VINGRUPO or VINCODIGO.
  sql(atual, "UPDATE RECDIS SET VINGRUPO = '002', VINCODIGO = '005' WHERE FICHA = 3");
  receita(*this, atual, 4, "1113.03.0.1", 1, 30000, "41113030100");
  receita(*this, atual, 5, "7210.29.0.1", 3, 12000, "472102901000");
  // Record 7 is extra-budgetary ('S') and has no account, because the empty string becomes NULL.
  receita(*this, atual, 7, "9999.99.9.9", 1, 999, "", "S");
  // Two forecast alterations on record 1, in February and May.
  sql(atual, "INSERT INTO RECALT (LANCAMENTO, FICHA, DTLAN, VALOR) VALUES (1, 1, '2018-02-01', 5000)");
  sql(atual, "INSERT INTO RECALT (LANCAMENTO, FICHA, DTLAN, VALOR) VALUES (2, 1, '2018-05-01', 1000)");
  arrecadacao(*this, atual, 1, 1, "2018-01-15", 30000);
  arrecadacao(*this, atual, 2, 1, "2018-03-10", 20000);
  arrecadacao(*this, atual, 3, 2, "2018-02-20", 10000.50);
  arrecadacao(*this, atual, 4, 3, "2018-02-05", 8000);
  arrecadacao(*this, atual, 5, 4, "2018-01-31", 3000);
  arrecadacao(*this, atual, 6, 5, "2018-02-28", 500);
  arrecadacao(*this, atual, 9, 7, "2018-01-10", 999);
  // Two deductions equal in every column: both count.
  sql(atual, "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE_REF, CODRE, VALOR, CONTA_SIOPE) VALUES "
             "(1, '9510.01.0.1', '1112.01.0.1', 20000, '49511120100')");
  sql(atual, "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE_REF, CODRE, VALOR, CONTA_SIOPE) VALUES "
             "(4, '9510.01.0.2', '1112.01.0.1', 20000, '49511120100')");
  // Collections 7 and 8 name records 1 and 4 in FICHADEDUZ. Collection 7 shares its date with
  // collection 1 of the same record.
  arrecadacao(*this, atual, 7, 1, "2018-01-15", 6000, 1);
  arrecadacao(*this, atual, 8, 4, "2018-01-31", 6000, 4);
}

// Fourteen expense records, 101 to 114, for the current year, with movements on some of them.
void Municipio::despesas2018() {
  const Ficha fichas[] = {
      {101, 1, "EF", "361", "3.1.90.11.00", "001", "", 100000, 0, "", ""},
      {102, 2, "EF", "361", "3.1.90.11.00", "001", "", 20000, 0, "", ""},
      {103, 1, "EF", "361", "3.3.90.39.00", "002", "003001", 8000, 0, "", ""},
      {104, 1, "EF", "361", "3.3.90.30.00", "002", "002005", 5000, 0, "", ""},
      {105, 1, "FO", "361", "3.1.90.11.00", "002", "", 60000, 0, "", ""},
      {106, 1, "FM", "361", "3.1.90.13.00", "002", "", 15000, 0, "", ""},
      {107, 1, "FO", "361", "3.3.90.39.00", "002", "", 1000, 0, "", ""},
      {108, 1, "EF", "365", "3.1.90.11.00", "001", "", 30000, 0, "S", "N"},
      {109, 1, "EF", "366", "3.3.90.39.00", "001", "", 4000, 1, "", ""},
      {110, 1, "EF", "122", "3.1.90.11.00", "001", "", 9999, 0, "", ""},
      {111, 1, "EF", "122", "3.1.90.11.00", "001", "", 2500, 2, "", ""},
      {112, 3, "EF", "361", "3.1.90.11.00", "001", "", 1000, 0, "", ""},
      {113, 1, "EF", "122", "3.3.90.39.00", "001", "", 700, 2, "", ""},
      {114, 1, "EF", "123", "3.1.90.11.00", "001", "", 500, 2, "", ""},
  };
  for (const Ficha& f : fichas) insereFicha(*this, atual, f);
  // An appropriation change on record 101.
  sql(atual, "INSERT INTO DESALD (LANCAMENTO, FICHA, DTLAN, VALOR) VALUES (1, 101, '2018-02-10', 10000)");
  // Record 101 is given zero liquidation and payment, so movimento writes only commitment 1010.
  // Its liquidation (40000 of 50000) and payment (35000) are then inserted by hand with their own
  // keys and dates.
  movimento(*this, atual, 101, "2018-01-10", 50000, 0, 0);
  sql(atual, "INSERT INTO DESLIQ (LIQUIDACAO, EMPENHO, DTLIQ, VALOR) VALUES (1, 1010, '2018-01-31', 40000)");
  sql(atual, "INSERT INTO DESPAG (PAGAMENTO, EMPENHO, DTPAG, VALOR) VALUES (1, 1010, '2018-02-05', 35000)");
  // Record 102 is fully liquidated but only partly paid.
  movimento(*this, atual, 102, "2018-02-01", 5000, 5000, 4000);
  movimento(*this, atual, 103, "2018-02-15", 3000, 0, 0);
  movimento(*this, atual, 104, "2018-01-20", 2000, 2000, 2000);
  movimento(*this, atual, 105, "2018-01-10", 10000, 0, 0);
  movimento(*this, atual, 108, "2018-02-10", 7000, 0, 0);
  movimento(*this, atual, 109, "2018-02-20", 1500, 0, 0);
  // Like the state, this sets SIOPE_VINCULO on every CADCLI row.
  sql(atual, "UPDATE CADCLI SET SIOPE_VINCULO = '003'");
}

// Works only on the following year's connection: appropriations, forecasts and one deduction, with
// no movements.
void Municipio::orcamento2019() {
  const Ficha fichas[] = {
      {201, 1, "EF", "361", "3.1.90.11.00", "001", "", 140000, 0, "", ""},
      {202, 1, "EF", "361", "3.1.90.14.00", "001", "", 3000, 0, "", ""},
      {205, 1, "FM", "361", "3.1.90.13.00", "002", "", 16000, 0, "", ""},
      {211, 1, "EF", "122", "3.1.90.11.00", "001", "", 9000, 2, "", ""},
  };
  for (const Ficha& f : fichas) insereFicha(*this, seguinte, f);
  receita(*this, seguinte, 1, "1112.01.0.1", 1, 120000, "41112010100");
  receita(*this, seguinte, 9, "1113.05.0.1", 1, 7000, "41113050100");
  sql(seguinte, "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE_REF, CODRE, VALOR, CONTA_SIOPE) VALUES "
                "(1, '9510.01.0.1', '1112.01.0.1', 25000, '49511120100')");
}

// Each line must hold at least three entries, read as CODIGO, DESCRICAO and CHAVE. TIPO is always
// "A" and TAG is never written. The file name is appended directly to tabdefFolder().
void Municipio::listaSiope(const QString& arquivo, const QList<QStringList>& linhas) {
  QString xml = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                "<FIELD attrname=\"TIPO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/>"
                "<FIELD attrname=\"CHAVE\" fieldtype=\"string\" WIDTH=\"30\"/>"
                "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"30\"/>"
                "</FIELDS><PARAMS/></METADATA><ROWDATA>";
  for (const QStringList& l : linhas)
    xml += "<ROW TIPO=\"A\" CODIGO=\"" + l[0] + "\" DESCRICAO=\"" + l[1] + "\" CHAVE=\"" + l[2] + "\"/>";
  xml += "</ROWDATA></DATAPACKET>";
  QFile f(inst_.tabdefFolder() + arquivo);
  f.open(QIODevice::WriteOnly);
  f.write(text::toWindows1252(xml));  // undeclared single-byte text, as the suite ships them
}

void Municipio::listasSiope() {
  // CHAVE is either "N" or a "#n" mark.
  listaSiope("SIOPE_RECEITA_2016.XML", {{"41000000000", "RECEITAS CORRENTES", "N"},
                                        {"41112010100", "IPTU", "#1"},
                                        {"41113030100", "ITBI", "N"},
                                        {"41113050100", "Taxa de Licença", "#2"},
                                        {"41718051100", "Salário-Educação", "#3"},
                                        {"49511120100", "Dedução IPTU", "#4"}});
  listaSiope("SIOPE_DESPESA_2017.XML", {{"33190110000", "Vencimentos", "#1"},
                                        {"33190130000", "Obrigações Patronais", "#2"},
                                        {"33390300000", "Material de Consumo", "N"},
                                        {"33390390000", "Outros Serviços", "#3"}});
}

// A control name that is not matched below gives an empty string.
QString TelaTeste::PEGA_TEXTO(const QString& c) const {
  static const QStringList itens = {"1º Bimestre (Janeiro -  Fevereiro)", "2º Bimestre (Março - Abril)",
                                    "3º Bimestre (Maio - Junho)",         "4º Bimestre (Julho - Agosto)",
                                    "5º Bimestre (Setembro - Outubro)",   "6º Bimestre (Novembro - Dezembro)"};
  if (c == "edCaminho") return caminho;
  if (c == "edEmpresa") return empresa;
  // indice 0 to 5 picks a bimester label, so indice 2 gives "3º Bimestre (Maio - Junho)". Any
  // other value gives the placeholder text.
  if (c == "cboReferencia") return indice >= 0 && indice < itens.size() ? itens[indice] : " <Escolha o Mês>";
  return {};
}

// A control name that is not matched gives false.
bool TelaTeste::MARCADO(const QString& c) const {
  if (c == "chReceitas") return receitas;
  if (c == "chDespesas") return despesas;
  if (c == "chImprimir") return imprimir;
  return false;
}

// A new row starts with image as given and count -1 until statusConclui sets it. The callback runs
// after the append, so it sees the new row in linhas. The index returned is the one statusImagem
// and statusConclui take.
int TelaTeste::statusAdiciona(const QString& caption, int imagem) {
  linhas.append({caption, imagem, -1});
  if (aoIniciarEtapa) aoIniciarEtapa(caption);
  return static_cast<int>(linhas.size()) - 1;
}

// A row with caption "Receitas", image 2 and count 5 gives "Receitas|2|5". A row never concluded
// shows -1 as its count.
QStringList TelaTeste::resumo() const {
  QStringList out;
  for (const Linha& l : linhas) out << QString("%1|%2|%3").arg(l.caption).arg(l.imagem).arg(l.ocorrencia);
  return out;
}
