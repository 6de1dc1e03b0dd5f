/*
 * Gathers, without writing a file, the problems that would stop a SIOPE run (blockers) and those
 * it only reports (warnings), then formats them as text. `run` reads the window's choices through
 * TTela and the data module through `dm_`, and appends blockers in a fixed sequence: input
 * refusals, expense records, own and bound resources, infant-education classes, code relationships
 * for both exercises, and SIOPE code lists. Warnings go to `warnings_`, which each call clears
 * first. For relationship checks on the following exercise, `run` opens a named connection on
 * first use and keeps it until the destructor. `blockerSummary`, `blocos` and `blockersText` turn
 * both lists into numbered plain text, with `oneLine` flattening each message.
 */
#include "generator/PreflightCheck.h"

#include <QRegularExpression>
#include <algorithm>

#include "data/Conexoes.h"
#include "data/Entidade.h"
#include "data/ListaSiope.h"
#include "data/Tdm.h"
#include "generator/Checagens.h"
#include "generator/DocumentosTrabalho.h"
#include "generator/Periodo.h"
#include "generator/Statements.h"
#include "generator/TTela.h"
#include "platform/core/Outcomes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/Firebird.h"

namespace {

// Prefixes of the remedy texts that point to a menu entry.
const QString kRelacionamento = QStringLiteral("menu \"Relacionamento das Tabelas\" → ");
const QString kParametros = QStringLiteral("menu \"Parâmetros\" → ");

QString texto(const QVariant& v) { return v.toString().trimmed(); }

// Where the choices of the window are corrected.
QString correcaoDaEntrada(const QString& foco) {
  // Any focus other than the path or entity field falls to the bimester remedy.
  if (foco == QLatin1String("edCaminho"))
    return QStringLiteral("Escolha o arquivo a gerar em \"Salvo Arquivos em:\" (janela GERAR SIOPE; --saida na "
                          "linha de comando) numa pasta que exista.");
  if (foco == QLatin1String("edEmpresa"))
    return QStringLiteral("Informe o código de uma entidade cadastrada em \"Entidade Contábil:\" (janela GERAR "
                          "SIOPE, botão de pesquisa; --empresa na linha de comando), ou deixe vazio para todas.");
  return QStringLiteral("Escolha o 1º ao 6º bimestre em \"Bimestre de Referência:\" (janela GERAR SIOPE; --bimestre "
                        "na linha de comando) e abra o exercício 2018 (chave Ano do QUAX.INI).");
}

QString correcaoDoRelacionamento(const checagens::Relacionamento& r) {
  // Any relation that is neither revenue nor deduction is taken as expense, for the entry, the
  // command verb and the records alike.
  const QString entrada = r.relacao == checagens::Relacao::Receita   ? QStringLiteral("Relacionamento da Receita Adm Direta")
                          : r.relacao == checagens::Relacao::Deducao ? QStringLiteral("Relacionamento da Receita de Dedução Adm Direta")
                                                                     : QStringLiteral("Relacionamento da Despesa Adm Direta");
  const QString verbo = r.relacao == checagens::Relacao::Receita   ? QStringLiteral("receita")
                        : r.relacao == checagens::Relacao::Deducao ? QStringLiteral("deducao")
                                                                   : QStringLiteral("despesa");
  const QString aba = r.seguinte ? QStringLiteral("Anual - Exercicio Seguinte (Valores Orçados)")
                                 : QStringLiteral("Bimestral/Anual - Exercicio Atual");
  // A following-year deduction check, for example, ends with "siope-gerador relacionar deducao
  // --seguinte" and points to the tab of budgeted values.
  return "Informe o código do SIOPE de cada registro listado: " + kRelacionamento + "\"" + entrada + "\", aba \"" +
         aba + "\" (linha de comando: siope-gerador relacionar " + verbo + (r.seguinte ? " --seguinte" : "") + ").";
}

// The records behind a relationship check, as the user finds them in the relationship editor.
QStringList registrosDoRelacionamento(QSqlDatabase db, const checagens::Relacionamento& r, const QString& filtroContas,
                                      const QString& filtroDeducoes) {
  // Columns are read by position, so their order must match what checagens::registros selects for
  // each relation.
  QSqlQuery q = fb::exec(db, checagens::registros(r, filtroContas, filtroDeducoes));
  const RowSet linhas = RowSet::fetchAll(q);
  QStringList registros;
  switch (r.relacao) {
    case checagens::Relacao::Receita:
      for (const QVariantList& l : linhas.rows)
        registros << "Receita " + texto(l.value(1)) + " - Ficha " + texto(l.value(0)) + " - " + texto(l.value(2));
      break;
    case checagens::Relacao::Deducao:
      for (const QVariantList& l : linhas.rows)
        registros << "Dedução " + texto(l.value(3)) + " da receita " + texto(l.value(1)) + " - Ficha " +
                         texto(l.value(0)) + " - " + texto(l.value(2));
      break;
    case checagens::Relacao::Despesa: {
      // One line per category, with every budget record that uses it.
      QString categoria;
      // Grouping depends on each category's rows coming together; a category that reappears later
      // starts a new line. The isEmpty test lets the first row open a line even when its category
      // text is empty. For example, rows (10,A,1), (10,A,2), (20,B,3) give "Categoria 10 - A -
      // Fichas: 1, 2" and "Categoria 20 - B - Fichas: 3".
      for (const QVariantList& l : linhas.rows) {
        if (texto(l.value(0)) != categoria || registros.isEmpty()) {
          categoria = texto(l.value(0));
          registros << "Categoria " + categoria + " - " + texto(l.value(1)) + " - Fichas: " + texto(l.value(2));
        } else {
          registros.last() += ", " + texto(l.value(2));
        }
      }
      break;
    }
  }
  return registros;
}

}  // namespace

PreflightCheck::PreflightCheck(Tdm& dm) : dm_(dm) {
  // The instance address makes the name distinct per check, so two checks never share the
  // following-exercise connection.
  followingConnection_ = QStringLiteral("VerificacaoConexaoSeg-%1").arg(reinterpret_cast<quintptr>(this));
}

PreflightCheck::~PreflightCheck() { fb::close(followingConnection_); }

QList<Blocker> PreflightCheck::run(const TTela& tela, bool withFile) {
  QList<Blocker> pendencias;
  // Cleared here so that warnings() reports only what this call found.
  warnings_.clear();
  const bool receitas = tela.MARCADO(QStringLiteral("chReceitas"));
  const bool despesas = tela.MARCADO(QStringLiteral("chDespesas"));
  // Index 5 is the sixth choice of the combo, which the relationship checks treat as the annual
  // run.
  const bool anual = tela.PEGA_INDEX(QStringLiteral("cboReferencia")) == 5;

  const QList<checagens::RecusaDeEntrada> recusas = checagens::entradas(dm_, tela, withFile);
  for (const checagens::RecusaDeEntrada& r : recusas)
    pendencias.append({r.mensagem, {}, correcaoDaEntrada(r.foco)});

  if (despesas) {
    const RowSet fichas = checagens::fichas366SemCampo(dm_);
    if (!fichas.isEmpty()) {
      Blocker p{checagens::kFichas366SemCampo, {},
                  "Relacione um campo do SIOPE a cada ficha listada: " + kRelacionamento +
                      "\"Relacionamento dos Campos da Despesa no SIOPE\"."};
      for (int i = 0; i < fichas.rows.size(); ++i)
        p.records << "Ficha " + texto(fichas.value(i, "FICHA")) + " - Subfunção " + texto(fichas.value(i, "SUBFUNCAO")) +
                           " - Categoria " + texto(fichas.value(i, "CATEC")) + " - " + texto(fichas.value(i, "NOME"));
      pendencias << p;
    }
    // States without a rule of their own take the user's selections.
    if (dm_.pcasp().FiltroRecursosProprios(QStringLiteral("D")).isEmpty()) {
      if (checagens::recursosProprios(dm_).isEmpty())
        pendencias.append({checagens::kSemRecursosProprios, {},
                           "Marque as fontes de recursos próprios: " + kParametros +
                               "\"Selecione os Recursos Próprios que Deseja utilizar\"."});
      if (checagens::gruposVinculados(dm_).isEmpty())
        pendencias.append({checagens::kSemRecursosVinculados, {},
                           "Marque os grupos de vínculos dos recursos vinculados: " + kParametros +
                               "\"Selecione os Vinculos que Deseja Utilizar\"."});
    }
  }

  // Records of sub-function 365 marked neither creche nor pré-escola: their amounts, for the period and the
  // entity the run would read, stay out of the file. Without a valid bimester or entity there is no such run.
  const bool entradaValida = std::none_of(recusas.begin(), recusas.end(), [](const checagens::RecusaDeEntrada& r) {
    // A refusal on the output path alone still allows the warning, since the path changes neither
    // the period nor the entity.
    return r.foco != QLatin1String("edCaminho");
  });
  if (despesas && entradaValida) {
    const QString empresa = tela.PEGA_TEXTO(QStringLiteral("edEmpresa")).trimmed();
    // An empty entity field reads every entity, as choicesText reports with "todas".
    const std::optional<qint64> entidade = empresa.isEmpty() ? std::nullopt : std::optional<qint64>(empresa.toLongLong());
    const Periodo periodo =
        Periodo::doBimestre(tela.PEGA_TEXTO(QStringLiteral("cboReferencia")), dm_.exercise().toInt());
    if (const QStringList fichas = checagens::fichas365SemMarca(dm_, periodo, entidade); !fichas.isEmpty())
      warnings_.append({checagens::kInfantilSemMarca, fichas, checagens::kCorrecaoInfantilSemMarca});
  }

  {
    // This check runs whatever kinds of figures are chosen.
    const RowSet fichas = dm_.queryExercise(statements::unclassifiedInfantEducationRecords());
    if (!fichas.isEmpty()) {
      Blocker p{checagens::kInfantilSemClasse, {},
                  "Marque cada ficha listada como Creche ou Pré-Escola: " + kParametros +
                      "\"Configuração da Função 365 (Creche/Pré-Escola)\"."};
      for (int i = 0; i < fichas.rows.size(); ++i)
        p.records << "Ficha " + texto(fichas.value(i, "FICHA")) + " - " + texto(fichas.value(i, "CFPRO")) + " - Tipo " +
                           texto(fichas.value(i, "TIPO"));
      pendencias << p;
    }
  }

  // The relationship of the codes, on the following year's database too in the annual run; without that
  // database its checks cannot be made, and the run stops there.
  const QString filtroContas = entidade::RETORNA_FILTROCONTAS_RE(dm_.state());
  const QString filtroDeducoes = entidade::RETORNA_FILTROCONTAS_REF(dm_.state());
  // Once the following database is found missing, one blocker is added and every later
  // following-year check is skipped, so the message appears only once.
  bool seguinteFalta = false;
  for (const checagens::Relacionamento& r : checagens::relacionamentos(receitas, despesas, anual)) {
    QSqlDatabase db = dm_.Conexao();
    if (r.seguinte) {
      if (seguinteFalta) continue;
      // The connection is opened only when it is not already open, so later runs of this object
      // reuse it.
      if (!QSqlDatabase::database(followingConnection_, false).isOpen()) {
        if (const conexoes::FaltaSeguinte falta = conexoes::faltaExercicioSeguinte(conexoes::AvisoSeguinte::Informacao);
            falta.falta()) {
          seguinteFalta = true;
          pendencias.append({falta.mensagem, {},
                             QStringLiteral("Coloque a base do exercício seguinte no lugar onde o sistema a procura "
                                            "(siope-gerador caminhos mostra a pasta e por que ela não abre); sem ela "
                                            "só os bimestres 1 a 5 podem ser gerados.")});
          continue;
        }
        // Opened only after faltaExercicioSeguinte has reported nothing missing.
        conexoes::abreExercicioSeguinte(followingConnection_, conexoes::AvisoSeguinte::Informacao);
      }
      // The false argument fetches the named connection without opening it.
      db = QSqlDatabase::database(followingConnection_, false);
    }
    const QStringList registros = registrosDoRelacionamento(db, r, filtroContas, filtroDeducoes);
    if (!registros.isEmpty()) pendencias.append({checagens::mensagem(r), registros, correcaoDoRelacionamento(r)});
  }

  // SIOPE's code lists, read as the run reads them: without the revenue list nothing is written, without
  // the expense list the expense part is left out, and a list that cannot be read stops the run.
  QStringList listas = {lista_siope::kReceita};
  // The expense list is checked only when expenses are chosen; the revenue list always.
  if (despesas) listas << documentos::kListaDespesa;
  const QString reinstala = QStringLiteral(
      "Atualize o módulo \"Arquivos Auxiliares (Tabdef)\": ele instala as listas de códigos do SIOPE na pasta TABDEF.");
  for (const QString& lista : listas) {
    ClientDataSet lida(QStringLiteral("QrAux1"));
    // A false return means the file is absent, while an AppError means it exists but cannot be
    // read; each case reports the file's path.
    try {
      if (!lista_siope::carrega(lida, lista))
        pendencias.append({checagens::kListaAusente, {"Arquivo " + lista_siope::caminho(lista)}, reinstala});
    } catch (const AppError& e) {
      pendencias.append({e.message(), {"Arquivo " + lista_siope::caminho(lista)},
                         "A lista não pode ser lida (foi substituída ou danificada). " + reinstala});
    }
  }
  return pendencias;
}

QString choicesText(const TTela& tela) {
  const bool receitas = tela.MARCADO(QStringLiteral("chReceitas"));
  const bool despesas = tela.MARCADO(QStringLiteral("chDespesas"));
  const QString empresa = tela.PEGA_TEXTO(QStringLiteral("edEmpresa")).trimmed();
  // For example: "Bimestre: 2º Bimestre - Receitas - Entidade: todas" when only revenues are
  // checked and the entity is empty.
  return "Bimestre: " + tela.PEGA_TEXTO(QStringLiteral("cboReferencia")).trimmed() + " - " +
         (receitas && despesas ? QStringLiteral("Receitas e Despesas")
          : receitas           ? QStringLiteral("Receitas")
          : despesas           ? QStringLiteral("Despesas")
                               : QStringLiteral("Nenhum tipo de valor")) +
         " - Entidade: " + (empresa.isEmpty() ? QStringLiteral("todas") : empresa);
}

QString blockerSummary(const QList<Blocker>& pendencias, const QList<Blocker>& avisos) {
  // Three blockers and one warning give "3 pendências impedem a geração do arquivo do SIOPE. 1
  // aviso a seguir."; with no blockers, the summary is kNoBlockers.
  const QString resumo =
      pendencias.isEmpty()
          ? kNoBlockers
          : (pendencias.size() == 1 ? QStringLiteral("1 pendência impede")
                                    : QString::number(pendencias.size()) + QStringLiteral(" pendências impedem")) +
                QStringLiteral(" a geração do arquivo do SIOPE.");
  if (avisos.isEmpty()) return resumo;
  return resumo + ' ' +
         (avisos.size() == 1 ? QStringLiteral("1 aviso") : QString::number(avisos.size()) + QStringLiteral(" avisos")) +
         QStringLiteral(" a seguir.");
}

// Each run of CR or LF characters becomes one space, so "a\r\n\r\nb" becomes "a b".
QString oneLine(const QString& mensagem) {
  // The run's messages break lines with "\r\n"; a listing keeps each one to its line.
  return QString(mensagem).replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral(" "));
}

namespace {

QString blocos(const QList<Blocker>& lista) {
  QString texto;
  for (int i = 0; i < lista.size(); ++i) {
    const Blocker& p = lista[i];
    // Numbering starts at 1 in each list, so the warnings restart their own count after the
    // blockers.
    texto += '\n' + QString::number(i + 1) + ". " + oneLine(p.message) + '\n';
    for (const QString& r : p.records) texto += "   - " + r + '\n';
    texto += "   O que fazer: " + p.remedy + '\n';
  }
  return texto;
}

}  // namespace

QString blockersText(const QList<Blocker>& pendencias, const QList<Blocker>& avisos) {
  // With no blockers, blocos returns nothing and only the kNoBlockers line remains, followed by
  // any warnings under their heading.
  QString texto = blockerSummary(pendencias, avisos) + '\n' + blocos(pendencias);
  if (!avisos.isEmpty()) texto += '\n' + kWarningsHeading + '\n' + blocos(avisos);
  return texto;
}
