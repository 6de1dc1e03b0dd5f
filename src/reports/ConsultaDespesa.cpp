/*
 * Builds the expense comparative's data by joining in memory rather than in SQL. abre first reads
 * the period's appropriation changes into a hash keyed by ficha, desdobro and link. It then reads
 * the commitment percentage keyed by ficha, and each lookup table of procuras() whole into its own
 * name hash. Only then does it stream the main grouped query, filling each row's name, change and
 * computed columns from those hashes before appending it to a CompactRowSet. Every hash must be
 * complete before the main query runs, since each report row is written once and never revisited.
 */
#include "reports/ConsultaDespesa.h"

#include <QHash>

#include "data/Tdm.h"
#include "platform/db/Firebird.h"
#include "platform/db/DbError.h"
#include "platform/db/RowSet.h"
#include "platform/reportengine/CompactRowSet.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

namespace consultadespesa {
namespace {

// The report query's select list, with sums per group; its two "?" are the period dates passed to
// despesa_nivel. PROCESSADO is liquidated minus paid and NPROCESSADO is committed minus paid minus
// that: EMPATUAL 100, LIQATUAL 70 and PAGOATUAL 50 give PROCESSADO 20 and NPROCESSADO 30.
const QString kSelecao = QStringLiteral(
    "SELECT   DESDIS.EMPRESA, TABEMPRESA.NOME EMPRESANOME, DESDIS.PODER, TABPODER.NOME PODERNOME, "
    "DESDIS.PODER||DESDIS.ORGAO ORGAO, DESDIS.ORGAO ORGAO1, TABORGAO.NOME ORGAONOME, "
    "DESDIS.PODER||DESDIS.ORGAO||DESDIS.UNIDADE UNIDADE, DESDIS.UNIDADE UNIDADE1, TABUNIDADE.NOME UNIDADENOME, "
    "DESDIS.FUNCAO, TABFUNCAO.NOME FUNCAONOME, DESDIS.SUBFUNCAO, TABSUBFUNCAO.NOME SUBFUNCAONOME, "
    "DESDIS.PROGRAMA, TABPROGRAMA.NOME PROGRAMANOME, DESDIS.ACAO, TABPROJATIV.NOME ACAONOME, DESDIS.PROJATIV, "
    "TABPROJATIV.NOME PROJATIVNOME, A.CATEC, TABCATEC.NOME CATECNOME, "
    "DESDIS.CFPRO AS CFPRO, PA.NOME AS CFPRONOME, "
    "A.CATEGORIA, TABCATEGORIA.NOME CATEGORIANOME, A.GRUPO, TABGRUPO.NOME GRUPONOME, A.MODALIDADE, "
    "TABMODALIDADE.NOME, A.ELEMENTO, TABELEMENTO.NOME ELEMENTONOME, A.DESDOBRO, TABCATEC.NOME DESDOBRONOME, "
    "DESDIS.FONINDUSO, FONINDUSO.DESCRICAO FONINDUSONOME, DESDIS.FONGRUPO, FONGRUPODESC FONGRUPONOME, "
    "DESDIS.FONCODIGO, FONCODIGODESC FONCODIGONOME, "
    "A.VINGRUPO, VINGRUPO.VINGRUPONOME, A.VINCODIGO, VINCODIGO.VINCODIGONOME, DESDIS.FICHA, DESDIS.FONRO, "
    "FR.DESCRICAO AS FONRONOME, "
    "FONTE_STN.FONTE_STN, FONTE_STN.NOME FONTE_STNNOME, "
    "SUM(A.DOTAC)DOTAC, SUM(A.ALTDO)ALTDO, SUM(A.EMPMES)EMPMES, SUM(A.EMPATUAL)EMPATUAL, "
    "SUM(A.LIQMES)LIQMES, SUM(A.LIQATUAL)LIQATUAL, SUM(A.PAGOMES)PAGOMES, SUM(A.PAGOATUAL)PAGOATUAL, "
    "(SUM(A.LIQATUAL) - SUM(A.PAGOATUAL)) AS PROCESSADO, "
    "((SUM(A.EMPATUAL) - SUM(A.PAGOATUAL)) - (SUM(A.LIQATUAL) - SUM(A.PAGOATUAL))) AS NPROCESSADO "
    "FROM despesa_nivel(?,?) A ");

// The filter text follows these joins directly, so it may name DESDIS, A or any joined table.
// Poder, órgão and unidade names come from DESDIS.CODLO: its first two characters, its first four,
// then the whole code.
const QString kJuncoes = QStringLiteral(
    "INNER JOIN DESDIS ON DESDIS.FICHA = A.FICHA "
    "INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA=DESDIS.EMPRESA "
    "LEFT JOIN TABPODER ON TABPODER.PODER = SUBSTRING(DESDIS.CODLO FROM 1 FOR 2) "
    "LEFT JOIN TABORGAO ON TABORGAO.PODER||TABORGAO.ORGAO = SUBSTRING(DESDIS.CODLO FROM 1 FOR 4) "
    "LEFT JOIN TABUNIDADE ON TABUNIDADE.PODER||TABUNIDADE.ORGAO||TABUNIDADE.UNIDADE = DESDIS.CODLO "
    "LEFT JOIN TABFUNCAO ON TABFUNCAO.FUNCAO=DESDIS.FUNCAO "
    "LEFT JOIN TABSUBFUNCAO ON TABSUBFUNCAO.SUBFUNCAO=DESDIS.SUBFUNCAO "
    "LEFT JOIN TABPROGRAMA ON TABPROGRAMA.PROGRAMA=DESDIS.PROGRAMA "
    "LEFT JOIN TABPROJATIV ON TABPROJATIV.PROJATIV=DESDIS.PROJATIV "
    "LEFT JOIN TABCATEC ON TABCATEC.CATEC = A.CATEC "
    "LEFT JOIN FONINDUSO ON FONINDUSO.FONINDUSO=DESDIS.FONINDUSO "
    "LEFT JOIN FONGRUPO ON FONGRUPO.FONGRUPO=DESDIS.FONGRUPO "
    "LEFT JOIN FONCODIGO ON FONCODIGO.FONCODIGO=DESDIS.FONCODIGO "
    "LEFT JOIN VINGRUPO ON VINGRUPO.VINGRUPO=A.VINGRUPO "
    "LEFT JOIN VINCODIGO ON VINCODIGO.VINGRUPO=A.VINGRUPO AND VINCODIGO.VINCODIGO=A.VINCODIGO "
    "LEFT JOIN TABELEMENTO ON TABELEMENTO.ELEMENTO=A.ELEMENTO "
    "LEFT JOIN TABCATEGORIA ON TABCATEGORIA.CATEGORIA=A.CATEGORIA "
    "LEFT JOIN TABGRUPO ON TABGRUPO.GRUPO=A.GRUPO "
    "LEFT JOIN TABMODALIDADE ON TABMODALIDADE.MODALIDADE=A.MODALIDADE "
    "LEFT JOIN FONRO FR ON FR.FONRO = DESDIS.FONRO "
    "LEFT JOIN TABACAO PA on PA.PROJATIV = DESDIS.PROJATIV AND PA.ACAO = DESDIS.ACAO "
    "LEFT JOIN FONTE_STN ON FONTE_STN.FONTE_STN = DESDIS.FONTE_STN ");

// Repeats every non-aggregate expression of kSelecao, since each must appear in GROUP BY; a column
// added to one must be added to the other.
const QString kAgrupamento = QStringLiteral(
    "  DESDIS.EMPRESA, TABEMPRESA.NOME, DESDIS.PODER, TABPODER.NOME, DESDIS.PODER||DESDIS.ORGAO, DESDIS.ORGAO, "
    "TABORGAO.NOME,"
    "  DESDIS.PODER||DESDIS.ORGAO||DESDIS.UNIDADE, DESDIS.UNIDADE, TABUNIDADE.NOME,"
    "  DESDIS.FUNCAO, TABFUNCAO.NOME, DESDIS.SUBFUNCAO, TABSUBFUNCAO.NOME,"
    "  DESDIS.PROGRAMA, TABPROGRAMA.NOME, DESDIS.ACAO, TABPROJATIV.NOME, DESDIS.PROJATIV, TABPROJATIV.NOME, A.CATEC, "
    "TABCATEC.NOME,"
    "  A.CATEGORIA, TABCATEGORIA.NOME, A.GRUPO, TABGRUPO.NOME, A.MODALIDADE, TABMODALIDADE.NOME, A.ELEMENTO, "
    "TABELEMENTO.NOME, A.DESDOBRO, TABCATEC.NOME,"
    "  DESDIS.FONINDUSO, FONINDUSO.DESCRICAO, DESDIS.FONGRUPO, FONGRUPODESC, DESDIS.FONCODIGO, FONCODIGODESC, "
    "DESDIS.CFPRO, PA.NOME,"
    "  A.VINGRUPO, VINGRUPO.VINGRUPONOME, A.VINCODIGO, VINCODIGO.VINCODIGONOME, DESDIS.FICHA, DESDIS.FONRO, "
    "FR.DESCRICAO,"
    "  FONTE_STN.FONTE_STN, FONTE_STN.NOME ");

// A name looked up by key in a table read whole: the report fields that give the key, the table's key
// columns and the column that gives the name.
struct Procura {
  // Report column the name is written into: if the query already has a column of that name (case
  // ignored) it is overwritten, otherwise it is appended.
  const char* campo;
  const char* tabela;
  const char* coluna;
  // chaveRelatorio and chaveTabela pair by position, the i-th report field with the i-th table
  // column, so both lists need the same length and order.
  QStringList chaveRelatorio;
  QStringList chaveTabela;
};

// The order matters: abre builds nomesPorChave in this order and indexes it by the same position
// when filling each row.
const QList<Procura>& procuras() {
  static const QList<Procura> lista = {
      {"PODERNOME", "TABPODER", "NOME", {"PODER"}, {"PODER"}},
      {"ORGAONOME", "TABORGAO", "NOME", {"PODER", "ORGAO1"}, {"PODER", "ORGAO"}},
      {"UNIDADENOME", "TABUNIDADE", "NOME", {"PODER", "ORGAO1", "UNIDADE1"}, {"PODER", "ORGAO", "UNIDADE"}},
      {"FUNCAONOME", "TABFUNCAO", "NOME", {"FUNCAO"}, {"FUNCAO"}},
      {"SUBFUNCAONOME", "TABSUBFUNCAO", "NOME", {"SUBFUNCAO"}, {"SUBFUNCAO"}},
      {"PROGRAMANOME", "TABPROGRAMA", "NOME", {"PROGRAMA"}, {"PROGRAMA"}},
      {"PROJATIVNOME", "TABPROJATIV", "NOME", {"PROJATIV"}, {"PROJATIV"}},
      {"ACAONOME", "TABACAO", "NOME", {"PROJATIV", "ACAO"}, {"PROJATIV", "ACAO"}},
      {"CATEGORIANOME", "TABCATEGORIA", "NOME", {"CATEGORIA"}, {"CATEGORIA"}},
      {"GRUPONOME", "TABGRUPO", "NOME", {"GRUPO"}, {"GRUPO"}},
      {"MODALIDADENOME", "TABMODALIDADE", "NOME", {"MODALIDADE"}, {"MODALIDADE"}},
      {"ELEMENTONOME", "TABELEMENTO", "NOME", {"ELEMENTO"}, {"ELEMENTO"}},
      {"CATECNOME", "TABCATEC", "NOME", {"CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO"},
       {"CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO"}},
      {"NOMEEMPRESA", "TABEMPRESA", "NOME", {"EMPRESA"}, {"EMPRESA"}},
      {"NOMEINDUSO", "FONINDUSO", "DESCRICAO", {"FONINDUSO"}, {"FONINDUSO"}},
      {"NOMEFONGRUPO", "FONGRUPO", "FONGRUPODESC", {"FONGRUPO"}, {"FONGRUPO"}},
      {"NOMEFONCODIGO", "FONCODIGO", "FONCODIGODESC", {"FONCODIGO"}, {"FONCODIGO"}},
      {"VINGRUPONOME", "VINGRUPO", "VINGRUPONOME", {"VINGRUPO"}, {"VINGRUPO"}},
      {"VINCODIGONOME", "VINCODIGO", "VINCODIGONOME", {"VINGRUPO", "VINCODIGO"}, {"VINGRUPO", "VINCODIGO"}},
  };
  return lista;
}

// The three change columns added to report rows, in the order textoAlteracoes selects their
// values.
const QStringList kAlteracoes = {QStringLiteral("AlteracaoMaisMes"), QStringLiteral("AlteracaoMenosMes"),
                                 QStringLiteral("saldoalteracaomes")};
// Matches a report row to its change totals; textoAlteracoes groups by exactly these four columns,
// so each key has at most one entry.
const QStringList kChaveAlteracoes = {QStringLiteral("FICHA"), QStringLiteral("DESDOBRO"), QStringLiteral("VINGRUPO"),
                                      QStringLiteral("VINCODIGO")};
// Computed columns, used by position 0 to 3 in abre: current budget, to pay, balance and
// percentage.
const QStringList kCalculados = {QStringLiteral("DOTACATUAL"), QStringLiteral("APAGAR"), QStringLiteral("SALDO"),
                                 QStringLiteral("PERC_EMPATUAL_DOTAC")};

// Keys compare as the codes they are: trailing blanks of a padded code do not count.
QString chave(const QVariantList& linha, const QList<int>& colunas) {
  // The 0x1f separator keeps "1" + "23" apart from "12" + "3". Ficha "12  " and desdobro "3" give
  // "12", 0x1f, "3", 0x1f. An index of -1 (field not found) adds an empty part through
  // QVariantList::value.
  QString k;
  for (int c : colunas) {
    k += linha.value(c).toString().trimmed();
    k += QChar(0x1f);
  }
  return k;
}

// Gives -1 for each name not found; when names repeat, the first match wins.
QList<int> colunas(const QStringList& campos, const QStringList& nomes) {
  QList<int> out;
  for (const QString& n : nomes) {
    int i = -1;
    for (int k = 0; k < campos.size() && i < 0; ++k)
      if (campos[k].compare(n, Qt::CaseInsensitive) == 0) i = k;
    out << i;
  }
  return out;
}

// Same lookup, reading the field names off a query record.
QList<int> colunas(const QSqlRecord& r, const QStringList& nomes) {
  QStringList campos;
  for (int i = 0; i < r.count(); ++i) campos << r.fieldName(i);
  return colunas(campos, nomes);
}

// Runs a statement forward only and hands each row, its values as the suite sees them (CHAR padding
// cut), to the function `comeco` returns once it has seen the columns. Nothing is kept on the way: the
// driver's own cache of the rows is off. DatabaseError on a failing statement.
using Linha = std::function<void(QVariantList)>;
// comeco runs once, before the first row, so it can work out column indexes from the record; the
// function it returns is then called for each row.
void percorre(QSqlDatabase db, const QString& sql, const QVariantList& valores,
              const std::function<Linha(const QSqlRecord&)>& comeco) {
  QSqlQuery q = fb::execForwardOnly(db, sql, valores);
  RowSet::forEachRow(q, comeco(q.record()));
}

// Null amounts count as zero, so the computed columns stay numeric for rows with missing values.
double numero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

// The filter goes between the joins and GROUP BY, so it must be empty or begin with " WHERE".
QString textoRelatorio(const QString& filtro) {
  return kSelecao + kJuncoes + filtro + QStringLiteral(" GROUP BY ") + kAgrupamento;
}

// DECODE turns a zero current budget into 1, so a ficha with DOTAC + ALTDO of 0 gives its
// commitment times 100 instead of dividing by zero; EMPATUAL 250 over a budget of 1000 gives
// 25.00. Only DESDIS and TABEMPRESA are joined, so the shared filter works here only when it names
// columns of A, DESDIS or TABEMPRESA.
QString textoPercentual(const QString& filtro) {
  return QStringLiteral(
             "SELECT A.FICHA,  CAST(((SUM(A.EMPATUAL) * 100) /  DECODE((SUM(A.DOTAC) + SUM(A.ALTDO)),0,1,"
             "(SUM(A.DOTAC) + SUM(A.ALTDO)))) AS NUMERIC(18,2)) PERC_EMPATUAL_DOTAC FROM DESPESA_NIVEL(?, ?) A "
             "INNER JOIN DESDIS ON DESDIS.FICHA = A.FICHA "
             "INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = DESDIS.EMPRESA ") +
         filtro + QStringLiteral(" GROUP BY 1 ");
}

// Positive DESALD entries of the period add to alteracaomaismes and negative ones, made positive,
// to alteracaomenosmes; the balance is their signed sum. Entries +300 and -100 give 300, 100 and
// 200. Only fichas with extra = 'N' count, and the report filter is not applied.
QString textoAlteracoes() {
  return QStringLiteral(
      "select a.ficha, a.desdobro, a.VINGRUPO,  a.vincodigo, "
      "sum(iif(b.valor > 0, b.valor, 0)) alteracaomaismes, "
      "sum(iif(b.valor < 0, b.valor, 0)) * -1 alteracaomenosmes, "
      "sum(iif(b.valor > 0, b.valor, 0)) + sum(iif(b.valor < 0, b.valor, 0)) saldoalteracaomes "
      "from desdis a "
      "inner join desald b on b.ficha = a.ficha "
      "where a.extra = 'N' and b.dtlan between ? and ? "
      "group by a.ficha, a.desdobro, a.VINGRUPO,  a.vincodigo "
      "order by a.ficha, a.desdobro, a.VINGRUPO,  a.vincodigo");
}

// In the same order abre runs them.
QStringList textos(const QString& filtro) { return {textoAlteracoes(), textoPercentual(filtro), textoRelatorio(filtro)}; }

std::shared_ptr<report::Pipeline> abre(Tdm& dm, const QDate& inicio, const QDate& fim, const QString& filtro) {
  const QVariantList periodo{inicio, fim};
  QSqlDatabase db = dm.Conexao();

  // Filled completely before the main query; a key seen twice keeps the later row.
  QHash<QString, QVariantList> alteracaoPorChave;
  percorre(db, textoAlteracoes(), periodo, [&](const QSqlRecord& r) {
    const QList<int> chaveAlt = colunas(r, kChaveAlteracoes);
    const QList<int> valoresAlt = colunas(r, {"ALTERACAOMAISMES", "ALTERACAOMENOSMES", "SALDOALTERACAOMES"});
    // The value indexes are worked out once per statement and captured by copy; the hash is
    // captured by reference.
    return [=, &alteracaoPorChave](const QVariantList& l) {
      QVariantList v;
      for (int c : valoresAlt) v << l.value(c);
      alteracaoPorChave.insert(chave(l, chaveAlt), v);
    };
  });
  // Keyed by trimmed ficha text, so a padded ficha from the main query still matches.
  QHash<QString, QVariant> percentualPorFicha;
  percorre(db, textoPercentual(filtro), periodo, [&](const QSqlRecord&) {
    return [&](const QVariantList& l) { percentualPorFicha.insert(l.value(0).toString().trimmed(), l.value(1)); };
  });
  // Names by key, each table read once.
  QList<QHash<QString, QVariant>> nomesPorChave;
  // Each table is selected whole, without filter, and gets its own hash, at the same position as
  // its procura.
  for (const Procura& p : procuras()) {
    // The reference is used only within this iteration, while percorre runs, before the next
    // emplace_back.
    QHash<QString, QVariant>& nomes = nomesPorChave.emplace_back();
    percorre(db, QStringLiteral("select * from ") + QString::fromLatin1(p.tabela), {}, [&](const QSqlRecord& r) {
      const QList<int> chaveTabela = colunas(r, p.chaveTabela);
      const int coluna = r.indexOf(QString::fromLatin1(p.coluna));
      return [=, &nomes](const QVariantList& l) { nomes.insert(chave(l, chaveTabela), l.value(coluna)); };
    });
  }

  // The report rows, as the query gives them one by one: each looked-up name in place of a query column
  // of that name, then the alteration data and the computed amounts, straight into the compact store.
  std::shared_ptr<report::CompactRowSet> dados;
  // comeco fixes the column layout from the record, so an empty result still yields a pipeline
  // with every column.
  percorre(db, textoRelatorio(filtro), periodo, [&](const QSqlRecord& r) {
    QStringList nomes;
    // Upper-cased so the lookup fields compare with the query's own columns; campos keeps this
    // list before any column is appended.
    for (int i = 0; i < r.count(); ++i) nomes << r.fieldName(i).toUpper();
    const QStringList campos = nomes;
    // ORGAONOME is already selected by the query, so its value is overwritten by the looked-up
    // name, while NOMEEMPRESA is new and appended at the end.
    const auto acrescenta = [&](const QString& nome) {
      int i = -1;
      for (int k = 0; k < nomes.size(); ++k)
        if (nomes[k].compare(nome, Qt::CaseInsensitive) == 0) i = k;
      if (i < 0) {
        nomes << nome;
        i = int(nomes.size()) - 1;
      }
      return i;
    };
    QList<int> destinoProcura, destinoAlteracao, destinoCalculado;
    QList<QList<int>> chaveProcura;
    for (const Procura& p : procuras()) {
      destinoProcura << acrescenta(QString::fromLatin1(p.campo));
      chaveProcura << colunas(campos, p.chaveRelatorio);
    }
    for (const QString& a : kAlteracoes) destinoAlteracao << acrescenta(a);
    for (const QString& c : kCalculados) destinoCalculado << acrescenta(c);
    dados = std::make_shared<report::CompactRowSet>(QStringLiteral("query2"), nomes);
    const QList<int> chaveLinhaAlt = colunas(campos, kChaveAlteracoes);
    // Exact-case search on the upper-cased names; -1 when absent, which numero reads as 0 through
    // value(-1).
    const int ficha = int(campos.indexOf(QStringLiteral("FICHA")));
    const int dotac = int(campos.indexOf(QStringLiteral("DOTAC"))), altdo = int(campos.indexOf(QStringLiteral("ALTDO")));
    const int empatual = int(campos.indexOf(QStringLiteral("EMPATUAL")));
    const int pagoatual = int(campos.indexOf(QStringLiteral("PAGOATUAL")));
    const int largura = int(nomes.size());
    return [=, &dados, &nomesPorChave, &alteracaoPorChave, &percentualPorFicha](QVariantList linha) {
      while (linha.size() < largura) linha << QVariant();
      for (int i = 0; i < destinoProcura.size(); ++i)
        linha[destinoProcura[i]] = nomesPorChave[i].value(chave(linha, chaveProcura[i]));
      const auto alt = alteracaoPorChave.constFind(chave(linha, chaveLinhaAlt));
      for (int k = 0; k < destinoAlteracao.size(); ++k)
        linha[destinoAlteracao[k]] = alt == alteracaoPorChave.constEnd() ? QVariant() : alt->value(k);
      // DOTAC 1000, ALTDO 200, EMPATUAL 900 and PAGOATUAL 600 give DOTACATUAL 1200, APAGAR 300 and
      // SALDO 300.
      const double dotacAtual = numero(linha.value(dotac)) + numero(linha.value(altdo));
      linha[destinoCalculado[0]] = dotacAtual;
      linha[destinoCalculado[1]] = numero(linha.value(empatual)) - numero(linha.value(pagoatual));
      linha[destinoCalculado[2]] = dotacAtual - numero(linha.value(empatual));
      // Null when the percentage query returned no row for this ficha.
      linha[destinoCalculado[3]] = percentualPorFicha.value(linha.value(ficha).toString().trimmed());
      dados->appendRow(linha);
    };
  });
  return dados;
}

}  // namespace consultadespesa
