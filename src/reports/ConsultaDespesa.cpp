#include "reports/ConsultaDespesa.h"

#include <QHash>

#include "data/Tdm.h"
#include "platform/db/Firebird.h"
#include "platform/db/RowSet.h"

namespace consultadespesa {
namespace {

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
  const char* campo;
  const char* tabela;
  const char* coluna;
  QStringList chaveRelatorio;
  QStringList chaveTabela;
};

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

const QStringList kAlteracoes = {QStringLiteral("AlteracaoMaisMes"), QStringLiteral("AlteracaoMenosMes"),
                                 QStringLiteral("saldoalteracaomes")};
const QStringList kChaveAlteracoes = {QStringLiteral("FICHA"), QStringLiteral("DESDOBRO"), QStringLiteral("VINGRUPO"),
                                      QStringLiteral("VINCODIGO")};
const QStringList kCalculados = {QStringLiteral("DOTACATUAL"), QStringLiteral("APAGAR"), QStringLiteral("SALDO"),
                                 QStringLiteral("PERC_EMPATUAL_DOTAC")};

// Keys compare as the codes they are: trailing blanks of a padded code do not count.
QString chave(const QVariantList& linha, const QList<int>& colunas) {
  QString k;
  for (int c : colunas) {
    k += linha.value(c).toString().trimmed();
    k += QChar(0x1f);
  }
  return k;
}

QList<int> colunas(const RowSet& conjunto, const QStringList& nomes) {
  QList<int> out;
  for (const QString& n : nomes) out << conjunto.fieldIndex(n);
  return out;
}

double numero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

QString textoRelatorio(const QString& filtro) {
  return kSelecao + kJuncoes + filtro + QStringLiteral(" GROUP BY ") + kAgrupamento;
}

QString textoPercentual(const QString& filtro) {
  return QStringLiteral(
             "SELECT A.FICHA,  CAST(((SUM(A.EMPATUAL) * 100) /  DECODE((SUM(A.DOTAC) + SUM(A.ALTDO)),0,1,"
             "(SUM(A.DOTAC) + SUM(A.ALTDO)))) AS NUMERIC(18,2)) PERC_EMPATUAL_DOTAC FROM DESPESA_NIVEL(?, ?) A "
             "INNER JOIN DESDIS ON DESDIS.FICHA = A.FICHA "
             "INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = DESDIS.EMPRESA ") +
         filtro + QStringLiteral(" GROUP BY 1 ");
}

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

std::shared_ptr<report::RowSetPipeline> abre(Tdm& dm, const QDate& inicio, const QDate& fim, const QString& filtro) {
  const QVariantList periodo{inicio, fim};
  const RowSet alteracoes = dm.queryExercise(textoAlteracoes(), periodo);
  const RowSet percentuais = dm.queryExercise(textoPercentual(filtro), periodo);
  RowSet dados = dm.queryExercise(textoRelatorio(filtro), periodo);

  // The report fields: the query's, each looked-up name in place of a query column of that name, then
  // the alteration data and the computed amounts.
  QStringList nomes = dados.fields;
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
  QList<int> destinoProcura;
  for (const Procura& p : procuras()) destinoProcura << acrescenta(QString::fromLatin1(p.campo));
  QList<int> destinoAlteracao;
  for (const QString& a : kAlteracoes) destinoAlteracao << acrescenta(a);
  QList<int> destinoCalculado;
  for (const QString& c : kCalculados) destinoCalculado << acrescenta(c);
  for (QVariantList& linha : dados.rows)
    while (linha.size() < nomes.size()) linha << QVariant();

  // Names by key, each table read once.
  for (int i = 0; i < procuras().size(); ++i) {
    const Procura& p = procuras()[i];
    const RowSet tabela = dm.queryExercise(QStringLiteral("select * from ") + QString::fromLatin1(p.tabela));
    const QList<int> chaveTabela = colunas(tabela, p.chaveTabela);
    const int coluna = tabela.fieldIndex(QString::fromLatin1(p.coluna));
    QHash<QString, QVariant> nomesPorChave;
    for (const QVariantList& l : tabela.rows) nomesPorChave.insert(chave(l, chaveTabela), l.value(coluna));
    const QList<int> chaveRelatorio = colunas(dados, p.chaveRelatorio);
    for (QVariantList& linha : dados.rows) linha[destinoProcura[i]] = nomesPorChave.value(chave(linha, chaveRelatorio));
  }

  QHash<QString, QVariantList> alteracaoPorChave;
  const QList<int> chaveAlt = colunas(alteracoes, kChaveAlteracoes);
  const QList<int> valoresAlt = colunas(alteracoes, {"ALTERACAOMAISMES", "ALTERACAOMENOSMES", "SALDOALTERACAOMES"});
  for (const QVariantList& l : alteracoes.rows) {
    QVariantList v;
    for (int c : valoresAlt) v << l.value(c);
    alteracaoPorChave.insert(chave(l, chaveAlt), v);
  }
  QHash<QString, QVariant> percentualPorFicha;
  for (const QVariantList& l : percentuais.rows) percentualPorFicha.insert(l.value(0).toString().trimmed(), l.value(1));

  const QList<int> chaveLinhaAlt = colunas(dados, kChaveAlteracoes);
  const int ficha = dados.fieldIndex(QStringLiteral("FICHA"));
  const int dotac = dados.fieldIndex(QStringLiteral("DOTAC")), altdo = dados.fieldIndex(QStringLiteral("ALTDO"));
  const int empatual = dados.fieldIndex(QStringLiteral("EMPATUAL"));
  const int pagoatual = dados.fieldIndex(QStringLiteral("PAGOATUAL"));
  for (QVariantList& linha : dados.rows) {
    const auto alt = alteracaoPorChave.constFind(chave(linha, chaveLinhaAlt));
    for (int k = 0; k < destinoAlteracao.size(); ++k)
      linha[destinoAlteracao[k]] = alt == alteracaoPorChave.constEnd() ? QVariant() : alt->value(k);
    const double dotacAtual = numero(linha.value(dotac)) + numero(linha.value(altdo));
    linha[destinoCalculado[0]] = dotacAtual;
    linha[destinoCalculado[1]] = numero(linha.value(empatual)) - numero(linha.value(pagoatual));
    linha[destinoCalculado[2]] = dotacAtual - numero(linha.value(empatual));
    linha[destinoCalculado[3]] = percentualPorFicha.value(linha.value(ficha).toString().trimmed());
  }
  return report::makeRowSet(QStringLiteral("query2"), nomes, std::move(dados.rows));
}

}  // namespace consultadespesa
