#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "generator/Periodo.h"
#include "platform/db/RowSet.h"
#include "platform/ui/UserInterface.h"

class TTela;
class Tdm;

// The checks that keep a run from starting, each once: the run asks them and stops at the first that
// fails, the pre-flight check (PreflightCheck) asks them all and lists what each one finds.
namespace checagens {

// What the run says when a check refuses it.
inline const QString kFichas366SemCampo =
    QStringLiteral("Existem Fichas com SubFunções 366 ou 367 ou 368 sem relacionar, por favor relacione !");
inline const QString kSemRecursosProprios =
    QStringLiteral("Não Existem Recursos Próprios Selecionados, por favor selecione !");
inline const QString kSemRecursosVinculados =
    QStringLiteral("Não Existem Recursos Vinculados Selecionados, por favor selecione !");
inline const QString kInfantilSemClasse =
    QStringLiteral("Existe Fichas de Educação Infantil, Informe se são \"Creche\" ou \"Pré-Escola\"");
inline const QString kListaAusente = QStringLiteral(
    "Arquivo de Parametro Não Encontrado!\r\nFaça uma Atualização do Módulo \"Arquivos Auxiliares (Tabdef)\"");

// Education budget records of sub-function 365 marked neither "Creche" nor "Pré-Escola" (the state after a
// mark is switched off): the run goes on as the user left them, and their amounts stay out of the file.
// A warning, never a refusal.
inline const QString kInfantilSemMarca = QStringLiteral(
    "Existem Fichas de Educação Infantil marcadas como nem \"Creche\" nem \"Pré-Escola\": os seus valores não "
    "entram no arquivo do SIOPE.");
inline const QString kCorrecaoInfantilSemMarca = QStringLiteral(
    "Se a ficha é de creche ou de pré-escola, marque-a: menu \"Parâmetros\" → \"Configuração da Função 365 "
    "(Creche/Pré-Escola)\". Se ficou assim de propósito, o arquivo é gerado sem esses valores.");

// One refusal of the window's choices: its message, the icon of its box and the control that takes the
// focus.
struct RecusaDeEntrada {
  QString mensagem;
  ui::Icon icone = ui::Icon::Warning;
  QString foco;
};

// Every refusal of the window's choices, in the order the run checks them: the bimester, the exercise,
// the file (its folder and its name) and the entity. `comArquivo` false leaves the file out.
QList<RecusaDeEntrada> entradas(const Tdm& dm, const TTela& tela, bool comArquivo);

// Education budget records of sub-functions 366, 367 and 368 without a SIOPE worksheet field (columns of
// statements::unrelatedSubfunctions366).
RowSet fichas366SemCampo(const Tdm& dm);

// The records of kInfantilSemMarca, one text each with the record's amounts up to the end of `periodo`
// (in the user's regional format); empty when there is none.
QStringList fichas365SemMarca(const Tdm& dm, const Periodo& periodo, std::optional<qint64> entidade);

// The resource sources the user chose as own resources, and the chosen link groups (three characters each).
QStringList recursosProprios(const Tdm& dm);
QStringList gruposVinculados(const Tdm& dm);

// TCERS_PARAM.SIAPC, trimmed; empty without a row.
QString siapc(const Tdm& dm);

// The relationship checks of a run, in the order it makes them.
enum class Relacao { Receita, Deducao, Despesa };
struct Relacionamento {
  Relacao relacao;
  bool seguinte;  // on the following exercise's database
};
QList<Relacionamento> relacionamentos(bool receitas, bool despesas, bool anual);
// "Existem Registros sem Relacionamento na Receita Adm Direta do Exercicio Atual." and its kin.
QString mensagem(const Relacionamento& r);
// The count the run refuses on (1 or more), and the records behind it.
QString contagem(const Relacionamento& r, const QString& filtroContas, const QString& filtroDeducoes);
QString registros(const Relacionamento& r, const QString& filtroContas, const QString& filtroDeducoes);

}  // namespace checagens
