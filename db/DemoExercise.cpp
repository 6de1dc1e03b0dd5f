/*
 * Fills an exercise database with a demo municipality inside one transaction: registration and
 * signatory tables, the budget classification, revenue and expense budgets and, on request, a year
 * of movements. One seeded Rng is passed through the budget and movement fillers in a fixed order,
 * so the same seed, year and options give the same rows, while any added or removed draw shifts
 * every later value. The budget fillers return records (ficha, catalog template, amount in cents),
 * and the movement fillers turn those records into commitments, liquidations, payments and
 * collections. categoryCopy derives the per-copy expense categories that both the classification
 * and the expense budget use. fillDemoTabdef fills the revenue correlation table for every state
 * in its own transaction.
 */
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "DemoCatalog.h"
#include "DemoClassification.h"
#include "DemoPackets.h"
#include "SignatureFields.h"
#include "SuiteDatabases.h"
#include "platform/core/Outcomes.h"
#include "platform/db/DbError.h"
#include "platform/os/StopRequest.h"

// The demo municipality: Modelandia/SP, three entities (prefeitura, câmara, previdência), an education
// budget across the sub-functions that SIOPE reads, and a year of budget execution.
namespace suite {

namespace {

using namespace demo;

// SplitMix64: the same sequence on every platform and compiler, unlike the standard distributions.
class Rng {
 public:
  // The seed is the whole state, so two generators built with the same seed yield identical
  // sequences.
  explicit Rng(quint64 seed) : state_(seed) {}
  // Each call advances the state by a fixed odd increment, wrapping modulo 2^64 in unsigned
  // arithmetic, then mixes a copy of it. The mixed value is returned and never fed back into the
  // state.
  quint64 next() {
    quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Requires low <= high. For example, range(3, 7) returns 3 + next() % 5, one of 3 to 7.
  int range(int low, int high) { return low + int(next() % quint64(high - low + 1)); }  // inclusive
  // chance(35) is true for draws 1 to 35 out of 100.
  bool chance(int percent) { return range(1, 100) <= percent; }
  // cents * a percentage drawn in [low, high], rounded to the cent
  qint64 share(qint64 cents, int lowPercent, int highPercent) {
    // Draws in tenths of a percent and divides by 1000, truncating toward zero. For example,
    // share(10000, 90, 110) with a draw of 953 gives 10000 * 953 / 1000 = 9530. cents *
    // highPercent * 10 must fit in qint64.
    return cents * range(lowPercent * 10, highPercent * 10) / 1000;
  }

 private:
  quint64 state_;
};

// Stored amounts are reais, so cents are divided by 100 only at binding time, and all arithmetic
// stays in integer cents.
QVariant money(qint64 cents) { return QVariant(double(cents) / 100.0); }
// A null pointer binds NULL. Any other pointer is read as UTF-8.
QVariant text(const char* value) { return value ? QVariant(QString::fromUtf8(value)) : QVariant(); }

// A prepared INSERT run many times with bound values.
class Insert {
 public:
  // With no column list the values must follow the table's own column order. For example,
  // Insert(db, "LOGO", 2) prepares INSERT INTO LOGO VALUES (?,?). The statement is prepared once
  // and reused for every row.
  Insert(QSqlDatabase db, const QString& table, int columns, const QString& columnList = {}) : query_(db) {
    QStringList marks;
    for (int i = 0; i < columns; ++i) marks << QStringLiteral("?");
    sql_ = QStringLiteral("INSERT INTO ") + table + (columnList.isEmpty() ? QString() : " (" + columnList + ")") +
           QStringLiteral(" VALUES (") + marks.join(',') + ')';
    if (!query_.prepare(sql_)) throw DatabaseError::from(query_.lastError(), sql_);
  }
  // Values are bound by position. The list should have exactly as many entries as the
  // placeholders, because bindings from an earlier, longer call stay on the reused query.
  void operator()(const QVariantList& values) {
    os::throwIfStopped();  // a signal ends the demo here (the half-built installation is removed)
    for (qsizetype i = 0; i < values.size(); ++i) query_.bindValue(int(i), values[i]);
    if (!query_.exec()) throw DatabaseError::from(query_.lastError(), sql_);
  }

 private:
  QSqlQuery query_;
  QString sql_;
};

// Any year up to kYear selects kIn2018 and any later year selects kIn2019. Templates are filtered
// by testing this bit against their years mask.
unsigned yearBit(int year) { return year <= kYear ? kIn2018 : kIn2019; }

// Budget of a year and copy: the catalog's amount for copy 0 of 2018, varied for the other copies,
// and 5% more in a later year.
qint64 budgetCents(qint64 reais, int year, int copy, Rng& rng) {
  qint64 cents = reais * 100;
  if (copy > 0) cents = rng.share(cents, 90, 110) / 100 * 100;
  if (year > kYear) cents = cents * 105 / 100 / 100 * 100;
  return cents;
}

// Rows go in span order as (code, name). Both are NULL when the catalog pointer is null.
void insertNamed(QSqlDatabase db, const QString& table, std::span<const Named> rows) {
  Insert insert(db, table, 2);
  for (const Named& row : rows) insert({text(row.code), text(row.name)});
}

// Writes the single CADCLI row, which carries the year in MEXER. It then writes one TABEMPRESA row
// per catalog entity, the entity groups, the ordenadores per period, the authorizers by value and
// by unit, and a few single-row settings.
void fillMunicipality(QSqlDatabase db, int year) {
  const Catalog& c = catalog();
  const QString cpfPrefeito = QStringLiteral("123.456.789-09");
  Insert cadcli(db, QStringLiteral("CADCLI"), 28,
                QStringLiteral("CGC, EST, MEXER, CLNT1, ENDERE, EMPRESA, PCASP, NIVEL_RECEITA, AUTORIZN, AUTORIZC, "
                               "PREN, PRE, CPFPRE, CONN, CON, CPFCON, TESN, TES, DFIN, DFI, BLOQBANCO, BLOQNOME, "
                               "BLOQMSG, SIOPE_VINCULO, RD_DESPESANIVEL, DATAHORAREL, MASCARA_RECEITA, RODAPE"));
  // The 28 values are positional against the column list above. Adding a column means inserting
  // its value at the same position.
  cadcli({QStringLiteral("46.523.171/0001-04"),
          "SP",
          QString::number(year),
          QStringLiteral("PREFEITURA MUNICIPAL DE MODELANDIA"),
          QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO - MODELANDIA/SP - CEP 13999-000"),
          1,
          "S",
          8,
          QStringLiteral("JOSÉ CARLOS PEREIRA"),
          QStringLiteral("PREFEITO MUNICIPAL"),
          QStringLiteral("JOSÉ CARLOS PEREIRA"),
          QStringLiteral("PREFEITO MUNICIPAL"),
          cpfPrefeito,
          QStringLiteral("MARIA APARECIDA SOUZA"),
          QStringLiteral("CONTADORA"),
          QStringLiteral("234.567.890-12"),
          QStringLiteral("ANA LÚCIA FERREIRA"),
          QStringLiteral("TESOUREIRA"),
          QStringLiteral("ROBERTO ALVES LIMA"),
          QStringLiteral("SECRETÁRIO DE FINANÇAS"),
          "N",
          QVariant(),
          QVariant(),
          QStringLiteral("220230240250"),
          "T",
          "S",
          QStringLiteral("0000.00.0.0.00"),
          QStringLiteral("Modelandia - SP - Transparência em primeiro lugar")});

  Insert empresa(db, QStringLiteral("TABEMPRESA"), 34,
                 QStringLiteral("EMPRESA, NOME, MNOME, ENDERECO, BAIRRO, CGC, TIPO, CODAUDESP, NOME_ORDENA, "
                                "CARGO_ORDENA, CPF_ORDENA, NOME_TESOU, CARGO_TESOU, CPF_TESOU, NOME_AUTORID, "
                                "CARGO_AUTORID, CPF_AUTORID, NOME_CONT, CARGO_CONTADOR, CRC_CONT, UF_CRC_CONT, "
                                "CPF_CONT, NOME_FINAN, CARGO_FINAN, CPF_FINAN, NOME_ADMIN1, CARGO_ADMIN1, CPF_ADMIN1, "
                                "NOME_ADMIN2, CARGO_ADMIN2, CPF_ADMIN2, NOME_ADMIN3, CARGO_ADMIN3, CPF_ADMIN3"));
  // Signatories per entity: ordenador, tesoureiro, autoridade, contador (cargo, CRC, UF, CPF), finanças,
  // three administrators. Empty texts are NULL: the look-ups then fall back to CADCLI.
  const QStringList signatories[] = {
      {"JOSÉ CARLOS PEREIRA",
       "PREFEITO MUNICIPAL",
       cpfPrefeito,
       "ANA LÚCIA FERREIRA",
       "TESOUREIRA",
       "345.678.901-23",
       "JOSÉ CARLOS PEREIRA",
       "PREFEITO MUNICIPAL",
       cpfPrefeito,
       "MARIA APARECIDA SOUZA",
       "",
       "1SP234567/O-8",
       "SP",
       "234.567.890-12",
       "ROBERTO ALVES LIMA",
       "SECRETÁRIO DE FINANÇAS",
       "456.789.012-34",
       "PAULO HENRIQUE COSTA",
       "CONTROLADOR INTERNO",
       "567.890.123-45",
       "LUCIANA MARTINS",
       "SECRETÁRIA DE EDUCAÇÃO",
       "678.901.234-56",
       "",
       "",
       ""},
      {"ANTÔNIO MARCOS SILVA",
       "PRESIDENTE DA CÂMARA",
       "789.012.345-67",
       "CLÁUDIA REGINA DIAS",
       "DIRETORA FINANCEIRA",
       "890.123.456-78",
       "ANTÔNIO MARCOS SILVA",
       "PRESIDENTE DA CÂMARA",
       "789.012.345-67",
       "FERNANDO GOMES",
       "CONTADOR DA CÂMARA",
       "1SP198765/O-2",
       "SP",
       "901.234.567-89",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       ""},
      {"SÉRGIO BATISTA",
       "SUPERINTENDENTE",
       "012.345.678-90",
       "",
       "",
       "",
       "SÉRGIO BATISTA",
       "SUPERINTENDENTE",
       "012.345.678-90",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       "",
       ""},
  };
  // signatories has three entries and is indexed by entity position, so entityCount must not
  // exceed 3. Eight entity values plus the entity's signatory texts fill the 34 columns.
  for (int i = 0; i < c.entityCount; ++i) {
    const Entity& e = c.entities[i];
    QVariantList values{e.empresa,      text(e.nome), text(e.mnome), text(e.endereco),
                        text(e.bairro), text(e.cgc),  text(e.tipo),  text(e.codAudesp)};
    for (const QString& s : signatories[i]) values << (s.isEmpty() ? QVariant() : QVariant(s));
    empresa(values);
  }

  // The four groups are fixed. In the TABEMPREL pairs the value 3 appears with both 1 and 3 as
  // first value, so one second value can belong to more than one first value.
  Insert grupo(db, QStringLiteral("TABEMPGRUPO"), 2);
  grupo({1, QStringLiteral("PODER EXECUTIVO")});
  grupo({2, QStringLiteral("PODER LEGISLATIVO")});
  grupo({3, QStringLiteral("ADMINISTRAÇÃO INDIRETA")});
  grupo({4, QStringLiteral("CONSÓRCIOS (SEM ENTIDADES)")});
  Insert rel(db, QStringLiteral("TABEMPREL"), 2);
  rel({1, 1});
  rel({1, 3});
  rel({2, 2});
  rel({3, 3});

  // The two treasurer rows split the year at June 30 and July 1, so every date of the year has
  // exactly one. The other two rows span the whole year, and one of them is tied to unit code
  // 0203001.
  const QDate jan1(year, 1, 1), jun30(year, 6, 30), jul1(year, 7, 1), dec31(year, 12, 31);
  Insert ordenper(db, QStringLiteral("ORDENPER"), 9);
  ordenper({jan1, jun30, QVariant(), 1, "T", QVariant(), QStringLiteral("ANA LÚCIA FERREIRA"),
            QStringLiteral("TESOUREIRA"), QStringLiteral("345.678.901-23")});
  ordenper({jul1, dec31, QVariant(), 1, "T", QVariant(), QStringLiteral("MARCOS VINÍCIUS ROCHA"),
            QStringLiteral("TESOUREIRO"), QStringLiteral("135.792.468-00")});
  ordenper({jan1, dec31, QVariant(), 1, "M", QVariant(), QStringLiteral("JOSÉ CARLOS PEREIRA"),
            QStringLiteral("PREFEITO MUNICIPAL"), cpfPrefeito});
  ordenper({jan1, dec31, QStringLiteral("0203001"), 1, "D", QVariant(), QStringLiteral("LUCIANA MARTINS"),
            QStringLiteral("SECRETÁRIA DE EDUCAÇÃO"), QStringLiteral("678.901.234-56")});
  // The two value bands are contiguous in cents: up to 17,600.00 reais and from 17,600.01 reais
  // up.
  Insert porValor(db, QStringLiteral("TABAUTORIZVALOR"), 5);
  porValor({money(0), money(1760000), QStringLiteral("CARLOS EDUARDO NUNES"), QStringLiteral("DIRETOR DE COMPRAS"),
            QStringLiteral("246.813.579-11")});
  porValor({money(1760001), money(99999999999), QStringLiteral("JOSÉ CARLOS PEREIRA"),
            QStringLiteral("PREFEITO MUNICIPAL"), cpfPrefeito});
  Insert porUnidade(db, QStringLiteral("TABAUTORIZADOR"), 5);
  // The unit authorizer carries a date-time at midnight of December 31.
  porUnidade({QStringLiteral("0204001"), QDateTime(dec31, QTime(0, 0)), QStringLiteral("HELENA PRADO"),
              QStringLiteral("SECRETÁRIA DE SAÚDE"), QStringLiteral("357.159.246-22")});

  Insert logo(db, QStringLiteral("LOGO"), 2);
  logo({QVariant(), "N"});
  Insert config(db, QStringLiteral("CONFIG_QUAX"), 3);
  config({QStringLiteral("CONTAS"), QStringLiteral("RECEITA_DETALHE"), "S"});
  config({QStringLiteral("CONTAS"), QStringLiteral("CTA_PAG_DESCO"), "S"});
  Insert versao(db, QStringLiteral("VERSAO"), 1);
  versao({1834});
  Insert tcers(db, QStringLiteral("TCERS_PARAM"), 1);
  tcers({"N"});
}

// Codes are split into key columns by fixed character positions. The expense categories are
// written once per copy, with accounts copies in all.
void fillClassification(QSqlDatabase db, int accounts) {
  const Catalog& c = catalog();
  const Classification& names = classification();
  insertNamed(db, QStringLiteral("TABPODER"), names.poderes);
  Insert orgao(db, QStringLiteral("TABORGAO"), 3);
  for (const Named& o : names.orgaos) {
    const QString code = QString::fromUtf8(o.code);
    // An órgão code holds the poder in its first two characters and the órgão in the next two.
    // Unit codes add three more; for example, 0203001 splits as 02, 03, 001.
    orgao({code.left(2), code.mid(2, 2), text(o.name)});
  }
  Insert unidade(db, QStringLiteral("TABUNIDADE"), 4);
  for (const Named& u : names.unidades) {
    const QString code = QString::fromUtf8(u.code);
    unidade({code.left(2), code.mid(2, 2), code.mid(4, 3), text(u.name)});
  }
  insertNamed(db, QStringLiteral("TABFUNCAO"), names.funcoes);
  insertNamed(db, QStringLiteral("TABSUBFUNCAO"), names.subfuncoes);
  insertNamed(db, QStringLiteral("TABPROGRAMA"), names.programas);
  insertNamed(db, QStringLiteral("TABPROJATIV"), names.projetosAtividades);
  Insert acao(db, QStringLiteral("TABACAO"), 3);
  // Each projeto/atividade also gets an action with the fixed number 0001, the same suffix DESDIS
  // writes into CFPRO and ACAO.
  for (const Named& p : names.projetosAtividades) acao({text(p.code), QStringLiteral("0001"), text(p.name)});
  insertNamed(db, QStringLiteral("TABCATEGORIA"), names.categorias);
  insertNamed(db, QStringLiteral("TABGRUPO"), names.grupos);
  insertNamed(db, QStringLiteral("TABMODALIDADE"), names.modalidades);
  insertNamed(db, QStringLiteral("TABELEMENTO"), names.elementos);
  Insert catec(db, QStringLiteral("TABCATEC"), 8);
  // Copy 0 writes the catalog categories as they are. Each later copy k rewrites a code ending in
  // .00 to end in 10 + k. For example, a code x.x.xx.xx.00 in copy 2 ends in .12. The positions 0,
  // 2, 4-5, 7-8 and 10-11 give categoria, grupo, modalidade, elemento and desdobro.
  for (int copy = 0; copy < accounts; ++copy) {
    for (int i = 0; i < c.categoryCount; ++i) {
      const QString code = categoryCopy(QString::fromUtf8(c.categories[i].code), copy);
      if (copy > 0 && code == QString::fromUtf8(c.categories[i].code)) continue;  // a desdobro of its own: not copied
      catec({code, QString::fromUtf8(c.categories[i].name).toUpper(), code.mid(0, 1), code.mid(2, 1),
             code.mid(4, 2), code.mid(7, 2), code.mid(10, 2), siopeExpenseCode(code)});
    }
  }

  Insert iduso(db, QStringLiteral("FONINDUSO"), 2);
  iduso({0, QStringLiteral("RECURSOS NÃO DESTINADOS À CONTRAPARTIDA")});
  iduso({1, QStringLiteral("CONTRAPARTIDA DE OPERAÇÕES DE CRÉDITO")});
  insertNamed(db, QStringLiteral("FONGRUPO"), names.fontesGrupo);
  Insert fonte(db, QStringLiteral("FONCODIGO"), 5);
  for (int i = 0; i < c.sourceCount; ++i) {
    const ResourceSource& s = c.sources[i];
    // The third column is O when vinculado is N and V for any other value, including NULL. The
    // code is written twice.
    fonte({text(s.code), text(s.name), QString::fromUtf8(s.vinculado) == "N" ? "O" : "V", text(s.code),
           text(s.vinculado)});
  }
  Insert fonro(db, QStringLiteral("FONRO"), 2);
  fonro({0, QStringLiteral("SEM DETALHAMENTO")});
  insertNamed(db, QStringLiteral("FONTE_STN"), names.fontesStn);
  insertNamed(db, QStringLiteral("VINGRUPO"), names.vinculosGrupo);
  Insert vinculo(db, QStringLiteral("VINCODIGO"), 3);
  for (const Named& v : names.vinculos) {
    const QString code = QString::fromUtf8(v.code);
    // Vínculo codes split into a three-character group and a three-character code.
    vinculo({code.left(3), code.mid(3, 3), text(v.name)});
  }

  Insert campo(db, QStringLiteral("SIOPE_TIPO"), 7);
  for (int i = 0; i < c.siopeFieldCount; ++i) {
    const SiopeField& f = c.siopeFields[i];
    campo({f.id, f.grupo, text(f.crechePreescola), text(f.excetoFundeb), text(f.subfuncao), text(f.descricao),
           text(f.campo)});
  }
}

// One budgeted revenue line. t points into the catalog's template array, and forecast is the
// budget after budgetCents.
struct RevenueRecord {
  int ficha;
  const RevenueTemplate* t;
  qint64 forecast;  // cents
};

// One budgeted expense line; catec is the category actually written to DESDIS for this copy.
struct ExpenseRecord {
  int ficha;
  const ExpenseTemplate* t;
  QString catec;  // the template's category, or its copy
  qint64 dotac;  // cents
};

// Writes the RECTAB code tree for the year, then one RECDIS row per template and copy, with a
// deduction row where the template has one. It returns the written lines for the revenue
// movements.
std::vector<RevenueRecord> fillRevenueBudget(QSqlDatabase db, int year, int scale, Rng& rng) {
  const Catalog& c = catalog();
  const unsigned bit = yearBit(year);

  // RECTAB: every level of every code in use this year.
  Insert rectab(db, QStringLiteral("RECTAB"), 2);
  // known keeps each code to one RECTAB row, and the first name seen for a code is the one kept.
  // Names are cut to 60 characters.
  QSet<QString> known;
  auto addCode = [&](const QString& code, const QString& name) {
    if (known.contains(code)) return;
    known.insert(code);
    rectab({code, name.left(60)});
  };
  // Titles go in first, so their names take precedence over names derived from templates for the
  // same code.
  for (int i = 0; i < c.revenueTitleCount; ++i)
    addCode(QString::fromUtf8(c.revenueTitles[i].code), QString::fromUtf8(c.revenueTitles[i].name));
  for (int i = 0; i < c.revenueCount; ++i) {
    const RevenueTemplate& r = c.revenues[i];
    if (!(r.years & bit)) continue;
    // For a code dddd.dd.d.d.dd, the prefixes of length 7, 9, 11 and 14 are dddd.dd, dddd.dd.d,
    // dddd.dd.d.d and the full code. Each level gets its own name.
    const QString code = QString::fromUtf8(r.codre);  // dddd.dd.d.d.dd
    const QString name7 = QString::fromUtf8(r.name);
    addCode(code.left(7), QString::fromUtf8(r.groupName));
    addCode(code.left(9), levelSixName(name7));
    addCode(code.left(11), name7);
    addCode(code, QString::fromUtf8(r.detailName));
    // deduction is a 1-based index into the catalog deductions, and 0 means none.
    if (r.deduction > 0) {
      const Deduction& d = c.deductions[r.deduction - 1];
      const QString ref = QString::fromUtf8(d.codreRef);
      for (int n : {7, 9, 11, 14}) addCode(ref.left(n), QString::fromUtf8(d.name));
    }
  }

  Insert recdis(db, QStringLiteral("RECDIS"), 14,
                QStringLiteral("FICHA, CODRE, EMPRESA, EXTRA, TIPO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, "
                               "FONTE_STN, VINGRUPO, VINCODIGO, PREVISAO, CONTA_SIOPE"));
  Insert deducao(db, QStringLiteral("RECORC_DEDUCOES"), 5,
                 QStringLiteral("FICHA, CODRE_REF, CODRE, VALOR, CONTA_SIOPE"));
  std::vector<RevenueRecord> records;
  for (int copy = 0; copy < scale; ++copy) {
    for (int i = 0; i < c.revenueCount; ++i) {
      const RevenueTemplate& r = c.revenues[i];
      // The ficha and the forecast are worked out before the year filter, so fichas stay stable
      // across years. The Rng also advances the same way whichever templates the year skips. For
      // example, with 50 templates, copy 1 and template 0 give ficha 51.
      const int ficha = copy * c.revenueCount + i + 1;
      const qint64 forecast = budgetCents(r.forecast, year, copy, rng);
      if (!(r.years & bit)) continue;
      const QString vin = QString::fromUtf8(r.vin);
      recdis({ficha, text(r.codre), r.entity, "N", text(r.tipo), 0, text(r.fongrupo), text(r.foncodigo), 0,
              text(r.fonteStn), vin.left(3), vin.mid(3, 3), money(forecast), siopeRevenueCode(r.codre)});
      // The deduction is one fifth of the forecast, truncated; for example, 100001 cents gives
      // 20000.
      if (r.deduction > 0)
        deducao({ficha, text(c.deductions[r.deduction - 1].codreRef), text(r.codre), money(forecast / 5),
                 siopeDeductionCode(r.codre)});
      records.push_back({ficha, &r, forecast});
    }
  }
  return records;
}

// Uses the same ficha scheme and the same draw-before-filter order as the revenue budget. Copies
// cycle through the category copies with copy % accounts; with scale 5 and accounts 2 that gives
// 0, 1, 0, 1, 0.
std::vector<ExpenseRecord> fillExpenseBudget(QSqlDatabase db, int year, int scale, int accounts, Rng& rng) {
  const Catalog& c = catalog();
  const unsigned bit = yearBit(year);
  Insert desdis(db, QStringLiteral("DESDIS"), 31,
                QStringLiteral("FICHA, EMPRESA, EXTRA, TIPO, CODLO, PODER, ORGAO, UNIDADE, CFPRO, FUNCAO, SUBFUNCAO, "
                               "PROGRAMA, PROJATIV, ACAO, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, "
                               "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, FONTE_STN, VINGRUPO, VINCODIGO, DOTAC, "
                               "SIOPE_ID, EDCRECHE, EDPREESCOLA"));
  std::vector<ExpenseRecord> records;
  for (int copy = 0; copy < scale; ++copy) {
    for (int i = 0; i < c.expenseCount; ++i) {
      const ExpenseTemplate& e = c.expenses[i];
      const int ficha = copy * c.expenseCount + i + 1;
      const qint64 dotac = budgetCents(e.dotac, year, copy, rng);
      if (!(e.years & bit)) continue;
      const QString codlo = QString::fromUtf8(e.codlo);
      const QString catec = categoryCopy(QString::fromUtf8(e.catec), copy % accounts);
      const QString vin = QString::fromUtf8(e.vin);
      // CFPRO joins função, subfunção, programa and projativ with the fixed action 0001.
      const QString cfpro = QStringLiteral("%1.%2.%3.%4.0001").arg(e.funcao, e.subfuncao, e.programa, e.projativ);
      // infantil 0 leaves both flags NULL. C sets creche to S, and P sets pré-escola to S. Any
      // other non-zero letter sets both to N.
      const QVariant creche = e.infantil ? QVariant(e.infantil == 'C' ? "S" : "N") : QVariant();
      const QVariant preEscola = e.infantil ? QVariant(e.infantil == 'P' ? "S" : "N") : QVariant();
      // The 31 values follow the column list. codlo splits 2/2/3 into poder, órgão and unidade,
      // catec splits as in TABCATEC, FONINDUSO and FONRO are 0, and a siopeId of 0 becomes NULL.
      desdis({ficha,
              e.entity,
              e.extra ? "S" : "N",
              text(e.tipo),
              codlo,
              codlo.left(2),
              codlo.mid(2, 2),
              codlo.mid(4, 3),
              cfpro,
              text(e.funcao),
              text(e.subfuncao),
              text(e.programa),
              text(e.projativ),
              QStringLiteral("0001"),
              catec,
              catec.mid(0, 1),
              catec.mid(2, 1),
              catec.mid(4, 2),
              catec.mid(7, 2),
              catec.mid(10, 2),
              0,
              text(e.fongrupo),
              text(e.foncodigo),
              0,
              text(e.fonteStn),
              vin.left(3),
              vin.mid(3, 3),
              money(dotac),
              e.siopeId ? QVariant(e.siopeId) : QVariant(),
              creche,
              preEscola});
      records.push_back({ficha, &e, catec, dotac});
    }
  }
  return records;
}

// A year of execution: appropriation changes, commitments with their liquidations and payments.
void fillExpenseMovements(QSqlDatabase db, int year, const std::vector<ExpenseRecord>& records, Rng& rng) {
  // Each of the four number sequences starts at 1 and runs across all records in order, so numbers
  // are unique per table for the whole year.
  Insert alteracao(db, QStringLiteral("DESALD"), 4);
  Insert empenho(db, QStringLiteral("DESPES"), 12,
                 QStringLiteral("EMPENHO, FICHA, DATAE, VADEM, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, "
                                "VINGRUPO, VINCODIGO, RESERVA"));
  Insert liquidacao(db, QStringLiteral("DESLIQ"), 4);
  Insert pagamento(db, QStringLiteral("DESPAG"), 4);
  int nextAlteracao = 1, nextEmpenho = 1, nextLiquidacao = 1, nextPagamento = 1;
  const QDate lastDay(year, 12, 31);

  for (const ExpenseRecord& r : records) {
    const ExpenseTemplate& e = *r.t;
    const QString& catec = r.catec;
    const QString vin = QString::fromUtf8(e.vin);
    const QVariant desdobro = e.desdobro ? QVariant(QString::fromUtf8(e.desdobro)) : QVariant(catec.mid(10, 2));

    // atualizada is the appropriation after changes. There is a 35% chance of a 5-15% supplement
    // in May and a 25% chance of a 2-8% reduction in September, stored as negative. Extra-budget
    // lines skip both, and short-circuiting means they draw nothing here.
    qint64 atualizada = r.dotac;
    if (!e.extra && rng.chance(35)) {
      const qint64 suplemento = rng.share(r.dotac, 5, 15);
      alteracao({nextAlteracao++, r.ficha, QDate(year, 5, rng.range(10, 20)), money(suplemento)});
      atualizada += suplemento;
    }
    if (!e.extra && rng.chance(25)) {
      const qint64 reducao = rng.share(r.dotac, 2, 8);
      alteracao({nextAlteracao++, r.ficha, QDate(year, 9, rng.range(10, 20)), money(-reducao)});
      atualizada -= reducao;
    }

    // Commitments: (date, amount, reserve)
    struct Commitment {
      QDate date;
      qint64 amount;
      bool reserve;
    };
    std::vector<Commitment> commitments;
    // Extra-budget lines get three commitments of 1000 to 5000 whole reais. Days stop at 28 so
    // every month, February included, is a valid date.
    if (e.extra) {
      for (int n = 0; n < 3; ++n)
        commitments.push_back(
            {QDate(year, rng.range(1, 12), rng.range(1, 28)), qint64(rng.range(1000, 5000)) * 100, false});
    } else if (e.pattern == 'P') {
      for (int month = 1; month <= 12; ++month)
        commitments.push_back({QDate(year, month, 5), rng.share(atualizada, 90, 98) / 12, false});
    } else {
      // Pattern K gets two commitments in March to October totalling 60-90%. Other patterns get
      // 3-7 commitments in any month totalling 75-95%. Months are sorted so that dates rise with
      // k.
      const int n = e.pattern == 'K' ? 2 : rng.range(3, 7);
      const qint64 total = e.pattern == 'K' ? rng.share(atualizada, 60, 90) : rng.share(atualizada, 75, 95);
      std::vector<int> months;
      for (int k = 0; k < n; ++k) months.push_back(e.pattern == 'K' ? rng.range(3, 10) : rng.range(1, 12));
      std::sort(months.begin(), months.end());
      qint64 left = total;
      for (int k = 0; k < n; ++k) {
        // Each commitment but the last draws 70-130% of an even share, and the last takes what is
        // left. With n = 7, total 700000 and six draws of 130000, left becomes -80000. The last is
        // then clamped to 0 and skipped below, so the sum can exceed total.
        const qint64 amount = k + 1 == n ? left : rng.share(total / n, 70, 130);
        left -= amount;
        commitments.push_back({QDate(year, months[k], rng.range(1, 28)), std::max<qint64>(amount, 0), false});
      }
      // Pattern C has a 30% chance of a December reserve of 3-8%. Reserves are committed but never
      // liquidated or paid.
      if (e.pattern == 'C' && rng.chance(30))
        commitments.push_back({QDate(year, 12, rng.range(1, 15)), rng.share(atualizada, 3, 8), true});
    }

    for (const Commitment& k : commitments) {
      // Commitments of zero are skipped before a number is taken, so the numbering has no gaps.
      if (k.amount <= 0) continue;
      const int numero = nextEmpenho++;
      empenho({numero, r.ficha, k.date, money(k.amount), catec.mid(0, 1), catec.mid(2, 1), catec.mid(4, 2),
               catec.mid(7, 2), desdobro, vin.left(3), vin.mid(3, 3), k.reserve ? QVariant("S") : QVariant("N")});
      if (k.reserve) continue;

      QDate liquidada;
      qint64 valorLiquidado = 0;
      // P and extra-budget commitments are liquidated in full on the commitment date. Others are
      // liquidated with 80% (K) or 85% chance, 20-60 or 7-45 days later, in full 75% of the time
      // and otherwise at 50-95%.
      if (e.pattern == 'P' || e.extra) {
        liquidada = k.date;
        valorLiquidado = k.amount;
      } else if (rng.chance(e.pattern == 'K' ? 80 : 85)) {
        liquidada = k.date.addDays(e.pattern == 'K' ? rng.range(20, 60) : rng.range(7, 45));
        valorLiquidado = rng.chance(75) ? k.amount : rng.share(k.amount, 50, 95);
      }
      // addDays can move a liquidation past December 31. Such liquidations are dropped, and with
      // them any payment.
      if (!liquidada.isValid() || liquidada > lastDay || valorLiquidado <= 0) continue;
      liquidacao({nextLiquidacao++, numero, liquidada, money(valorLiquidado)});

      QDate paga;
      qint64 valorPago = valorLiquidado;
      if (e.pattern == 'P' || e.extra) {
        // P and extra-budget payments fall on the 25th of the commitment month. A December
        // commitment is paid on the 28th with 70% chance and is otherwise left unpaid as an
        // invalid date.
        paga = k.date.month() < 12 ? QDate(year, k.date.month(), 25) : (rng.chance(70) ? QDate(year, 12, 28) : QDate());
      } else if (rng.chance(85)) {
        paga = liquidada.addDays(rng.range(3, 30));
        if (rng.chance(20)) valorPago = rng.share(valorLiquidado, 40, 90);
      }
      if (paga.isValid() && paga <= lastDay && valorPago > 0)
        pagamento({nextPagamento++, numero, paga, money(valorPago)});
    }
  }
}

// A year of collections: monthly (IPTU and taxes mostly in the first quarter), with the FUNDEB
// deduction taken from each collection of a deducted transfer, and a few forecast updates.
void fillRevenueMovements(QSqlDatabase db, int year, const std::vector<RevenueRecord>& records, Rng& rng) {
  // Each collection gets the next lançamento number. Deducted transfers take two numbers per
  // month, one for the collection and one for its deduction.
  Insert receita(db, QStringLiteral("RECEIT"), 5);
  Insert alteracao(db, QStringLiteral("RECALT"), 4);
  int nextLancamento = 1, nextAlteracao = 1;
  // The weights sum to 100, so a Q revenue collects its total less truncation. For example, a
  // total of 1,000,000 cents puts 350,000 in February.
  static const int kQuarterWeights[12] = {10, 35, 25, 10, 3, 3, 3, 3, 2, 2, 2, 2};

  for (const RevenueRecord& r : records) {
    const QString code = QString::fromUtf8(r.t->codre);
    // Forecast updates are chosen by code prefix before the season check, so lines without
    // collections still get them. Codes starting with 1758 get +5% in July, and codes starting
    // with 1728.01.1 get -3% in October.
    if (code.startsWith(QStringLiteral("1758"))) {
      alteracao({nextAlteracao++, r.ficha, QDate(year, 7, 15), money(r.forecast * 5 / 100)});
    } else if (code.startsWith(QStringLiteral("1728.01.1"))) {
      alteracao({nextAlteracao++, r.ficha, QDate(year, 10, 15), money(-(r.forecast * 3 / 100))});
    }
    // Season N and non-positive forecasts draw nothing further from the Rng.
    if (r.t->season == 'N' || r.forecast <= 0) continue;
    // The year's collection is 92-106% of the forecast.
    const qint64 total = rng.share(r.forecast, 92, 106);
    for (int month = 1; month <= 12; ++month) {
      const qint64 amount =
          r.t->season == 'Q' ? total * kQuarterWeights[month - 1] / 100 : rng.share(total / 12, 88, 112);
      if (amount <= 0) continue;
      const QDate day(year, month, rng.range(1, 28));
      receita({nextLancamento++, r.ficha, day, money(amount), QVariant()});
      // The deduction is a second entry on the same day for a fifth of the amount. Its last column
      // holds the ficha, which ordinary entries leave NULL.
      if (r.t->deduction > 0) receita({nextLancamento++, r.ficha, day, money(amount / 5), r.ficha});
    }
  }
}

// Protocols prefix the year; for example, year 2019 gives 2019000123. The last row has neither a
// protocol nor a certificate.
void fillPrintLog(QSqlDatabase db, int year) {
  Insert log(db, QStringLiteral("LOGIMPRESSAO"), 7,
             QStringLiteral("SISTEMA, ORIGEM, DESCRICAO, USUARIO, DATA, PROTOCOLO, IDCERT"));
  const QString despesa = QStringLiteral("frmconsolidacaoDespesaCat1");
  const QString receita = QStringLiteral("frmconsolidacaocomparaReceita");
  log({"QUAX8", despesa, QStringLiteral("COMPARATIVO DA DESPESA AUT./REALIZ."), "MARIA", QDate(year, 3, 15),
       QStringLiteral("%1000123").arg(year), QVariant()});
  log({"QUAX8", despesa, QStringLiteral("COMPARATIVO DA DESPESA AUT./REALIZ. - EDUCAÇÃO"), "JOAO", QDate(year, 3, 31),
       QStringLiteral("%1000157").arg(year), QVariant()});
  log({"QUAX8", receita, QStringLiteral("COMPARATIVO DA RECEITA PREVISTA/ARRECADADA"), "MARIA", QDate(year, 4, 2),
       QStringLiteral("%1000171").arg(year), QStringLiteral("CERT-A1-0001")});
  log({"QUAX8", QStringLiteral("frmBalancete"), QStringLiteral("BALANCETE DA DESPESA"), "ANA", QDate(year, 5, 10),
       QStringLiteral("%1000190").arg(year), QVariant()});
  log({"QUAX7", despesa, QStringLiteral("COMPARATIVO DA DESPESA AUT./REALIZ."), "MARIA", QDate(year, 3, 15), QVariant(),
       QVariant()});
}

// The signature block the suite's accounting module keeps for the reports ("0" is the consolidated one).
void fillSignatureDocument(QSqlDatabase db) {
  // Each of the three rows has 16 texts. They are passed with signatureFields() to dataPacket, and
  // the result is stored as the single XMLFORFILES row under the file name.
  const QString prefeito = QStringLiteral("JOSÉ CARLOS PEREIRA"), contadora = QStringLiteral("MARIA APARECIDA SOUZA");
  const QList<QStringList> rows{
      {"0", "TRUE", prefeito, "PREFEITO MUNICIPAL", "123.456.789-09", "FALSE", "", "", "", "TRUE", contadora,
       "CONTADORA - CRC 1SP234567/O-8", "234.567.890-12", "1", "0", "2"},
      {"1", "TRUE", prefeito, "PREFEITO MUNICIPAL", "123.456.789-09", "TRUE", "ANA LÚCIA FERREIRA", "TESOUREIRA",
       "345.678.901-23", "TRUE", contadora, "CONTADORA - CRC 1SP234567/O-8", "234.567.890-12", "1", "3", "2"},
      {"2", "TRUE", "ANTÔNIO MARCOS SILVA", "PRESIDENTE DA CÂMARA", "789.012.345-67", "FALSE", "", "", "", "TRUE",
       "FERNANDO GOMES", "CONTADOR - CRC 1SP198765/O-2", "901.234.567-89", "1", "0", "2"},
  };
  Insert xml(db, QStringLiteral("XMLFORFILES"), 2);
  xml({QStringLiteral("ASSINATURA_RELATORIO.XML"), dataPacket(signatureFields(), rows)});
}

}  // namespace

// Only codes ending in .00 get copies; copy 0 and any other code come back unchanged. With copy at
// most 89, 10 + copy stays at two digits.
QString categoryCopy(const QString& catec, int copy) {
  if (copy == 0 || !catec.endsWith(QLatin1String(".00"))) return catec;
  return catec.left(10) + QString::number(10 + copy);
}

// accounts is capped at 90 so that category copies 1 to 89 end in 11 to 99. Any exception,
// including a stop request raised inside Insert, rolls back every table and is rethrown.
void fillDemoExercise(QSqlDatabase db, int year, const DemoOptions& o) {
  if (o.scale < 1 || o.scale > 1000)
    throw AppError(QStringLiteral("Escala inválida para a demonstração: %1 (de 1 a 1000)").arg(o.scale));
  if (o.accounts < 1 || o.accounts > 90)
    throw AppError(QStringLiteral("Número de cópias do plano de despesas inválido: %1 (de 1 a 90)").arg(o.accounts));
  if (!db.transaction()) throw DatabaseError::from(db.lastError(), QStringLiteral("start transaction"));
  try {
    // The option seed fills the high 32 bits and the year is mixed into the low bits, so each year
    // of the same seed gets its own stream.
    Rng rng((quint64(o.seed) << 32) ^ quint64(year) ^ 0x51D0E5ULL);
    fillMunicipality(db, year);
    fillClassification(db, o.accounts);
    // The budgets draw before any movement, so turning movements off leaves the budget amounts
    // unchanged. Revenue must come before expense to keep the stream order.
    const auto revenues = fillRevenueBudget(db, year, o.scale, rng);
    const auto expenses = fillExpenseBudget(db, year, o.scale, o.accounts, rng);
    if (o.movements) {
      fillRevenueMovements(db, year, revenues, rng);
      fillExpenseMovements(db, year, expenses, rng);
      fillPrintLog(db, year);
    }
    // The signature document is written whether or not movements are requested.
    fillSignatureDocument(db);
    if (!db.commit()) throw DatabaseError::from(db.lastError(), QStringLiteral("commit"));
  } catch (...) {
    db.rollback();
    throw;
  }
}

// Writes one correlation row per state and per distinct national revenue code, 27 states in all.
// Each row maps the code to the same code followed by 00.
void fillDemoTabdef(QSqlDatabase db) {
  static const char* const kStates[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                        "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                        "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
  const Catalog& c = catalog();
  // Current national code -> code of the previous classification (the SIOPE list is keyed on it). An
  // intra-budget code (7...) is looked up as its ordinary counterpart (1...).
  QMap<QString, QString> pairs;
  for (int i = 0; i < c.revenueCount; ++i) {
    QString national = nationalDigits(QString::fromUtf8(c.revenues[i].codre));
    // Codes whose national digits start with 9 get no correlation.
    if (national.startsWith('9')) continue;
    // An intra-budget code starting with 7 is keyed as its 1 counterpart. The map keeps one entry
    // per key, so both share a row, and its value is the same either way.
    if (national.startsWith('7')) national[0] = '1';
    pairs.insert(national, national + QStringLiteral("00"));
  }
  if (!db.transaction()) throw DatabaseError::from(db.lastError(), QStringLiteral("start transaction"));
  try {
    Insert correlacao(db, QStringLiteral("CORRELACAO_RECEITA"), 3);
    for (const char* uf : kStates)
      for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        correlacao({QString::fromLatin1(uf), it.key(), it.value()});
    if (!db.commit()) throw DatabaseError::from(db.lastError(), QStringLiteral("commit"));
  } catch (...) {
    db.rollback();
    throw;
  }
}

}  // namespace suite
