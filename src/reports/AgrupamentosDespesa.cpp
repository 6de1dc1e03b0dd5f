#include "reports/AgrupamentosDespesa.h"

namespace agrupamentos {
namespace {

// Letters without their accents, in capitals.
QString semAcentos(const QString& texto) {
  // Form D splits an accented letter into its base letter and a combining mark, so "ç" becomes "c"
  // plus a cedilla. Dropping the non-spacing marks then leaves only "c".
  QString decomposto = texto.normalized(QString::NormalizationForm_D);
  QString out;
  for (const QChar c : decomposto)
    if (c.category() != QChar::Mark_NonSpacing) out += c;
  // For example, "SubFunção" becomes "SUBFUNCAO".
  return out.toUpper();
}

}  // namespace

const QList<Agrupamento>& todos() {
  // The table is a function-local static: it is built once on the first call, and every caller
  // gets a reference to it.
  static const QList<Agrupamento> lista = {
      {QStringLiteral("Entidade"), QStringLiteral("EMPRESA")},
      {QStringLiteral("Poder"), QStringLiteral("PODER")},
      {QStringLiteral("Orgão"), QStringLiteral("ORGAO")},
      {QStringLiteral("Unidade"), QStringLiteral("UNIDADE")},
      {QStringLiteral("Função"), QStringLiteral("FUNCAO")},
      {QStringLiteral("SubFunção"), QStringLiteral("SUBFUNCAO")},
      {QStringLiteral("Programa"), QStringLiteral("PROGRAMA")},
      {QStringLiteral("Proj.Atividade"), QStringLiteral("PROJATIV")},
      {QStringLiteral("Func. Prog."), QStringLiteral("CFPRO")},
      {QStringLiteral("Ação"), QStringLiteral("ACAO")},
      {QStringLiteral("Categoria"), QStringLiteral("CATEGORIA")},
      {QStringLiteral("Grupo"), QStringLiteral("GRUPO")},
      {QStringLiteral("Modalidade"), QStringLiteral("MODALIDADE")},
      {QStringLiteral("Elemento"), QStringLiteral("ELEMENTO")},
      {QStringLiteral("Desdobro"), QStringLiteral("DESDOBRO")},
      {QStringLiteral("Catec"), QStringLiteral("CATEC")},
      {QStringLiteral("Fonte Iduso"), QStringLiteral("FONINDUSO")},
      {QStringLiteral("Fonte Grupo"), QStringLiteral("FONGRUPO")},
      {QStringLiteral("Fonte Codigo"), QStringLiteral("FONCODIGO")},
      {QStringLiteral("Fonte Detalh."), QStringLiteral("FONRO")},
      {QStringLiteral("CA Grupo"), QStringLiteral("VINGRUPO")},
      {QStringLiteral("CA Codigo"), QStringLiteral("VINCODIGO")},
      {QStringLiteral("Ficha"), QStringLiteral("FICHA")},
      {QStringLiteral("Fonte STN"), QStringLiteral("FONTE_STN")},
  };
  return lista;
}

QStringList nomes() {
  QStringList out;
  for (const Agrupamento& a : todos()) out << a.nome;
  return out;
}

QString RetornaNomeLogicoCampo(const QString& nome) {
  for (const Agrupamento& a : todos())
    if (a.nome == nome) return a.campo;
  return {};
}

QString nomePorTexto(const QString& texto) {
  // For example, "  subfuncao " trims and folds to "SUBFUNCAO", which equals the folded
  // "SubFunção". Blank input returns empty before any comparison.
  const QString procurado = semAcentos(texto.trimmed());
  if (procurado.isEmpty()) return {};
  for (const Agrupamento& a : todos())
    if (semAcentos(a.nome) == procurado) return a.nome;
  return {};
}

QStringList opcoesDaLista(const QStringList& escolhidos, int lista) {
  // The leading empty QString lets a list be left with no choice.
  QStringList out{QString()};
  for (const Agrupamento& a : todos()) {
    bool emOutra = false;
    for (int i = 0; i < escolhidos.size(); ++i)
      if (i != lista && escolhidos[i] == a.nome) emOutra = true;
    if (!emOutra) out << a.nome;
  }
  return out;
}

}  // namespace agrupamentos
