/*
 * Prints the revenue comparative report. Imprimir checks the entity, the dates and the levels in
 * that order, and the first check that fails shows a message and returns the matching Recusa. It
 * then loads the signatories, chooses the layout, sets up the groups on it, builds the SQL filter
 * and the header texts, streams the rows from RECEITA_NIVEL into the report and prints it. The
 * report object is built once in the constructor with the built-in layout and kept between prints.
 */
#include "reports/ComparativoReceita.h"

#include <QDate>
#include <QImage>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "data/Entidade.h"
#include "data/ImprimeRelatorio.h"
#include "data/Tdm.h"
#include "platform/db/Firebird.h"
#include "platform/db/DbError.h"
#include "platform/db/RowSet.h"
#include "platform/reportengine/CompactRowSet.h"
#include "platform/db/SqlText.h"
#include "platform/core/Outcomes.h"
#include "platform/ui/UserInterface.h"
#include "reports/Assinaturas.h"
#include "reports/FontesRelatorio.h"
#include "reports/LayoutCompativel.h"
#include "reports/TdmRelatorios.h"

namespace relatorios {
namespace {

const QString kAtencao = QStringLiteral("Atenção");
const QStringList kValores = {"ORCADA_INICIAL", "ORCADA_ATUAL", "MES", "ATUAL", "SALDO"};

// The field a totalling item breaks and sorts on.
QString campoDoItem(const QString& item) { return item == QLatin1String("ENTIDADE") ? QStringLiteral("EMPRESA") : item; }

// The day a date text names; AppError naming the date when it is no real day.
QDate dataValida(const QString& texto, const QString& qual) {
  // The format is strict dd/MM/yyyy, so a 31st of February, or text in another format, throws.
  const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid()) throw AppError(QStringLiteral("'%1' não é uma data válida (%2).").arg(texto.trimmed(), qual));
  return d;
}

bool vazia(const QString& data) {
  const QString t = data.trimmed();
  // "/  /" is what a masked date field holds when nothing was typed.
  return t.isEmpty() || t == QLatin1String("/  /");
}

// Closes the wait window however the print ends.
struct Espera {
  // The wait window opens in the constructor and closes in the destructor, so it also closes when
  // carregaDados throws.
  explicit Espera(const QString& texto) { ui::port().beginWait(texto); }
  ~Espera() { ui::port().endWait(); }
};

}  // namespace

// Index i is both the layout's group i and the niveis checkbox i, so the order here must match the
// layout.
const QStringList& itensNivelReceita() {
  static const QStringList itens = {"ENTIDADE", "N1",  "N2",  "N3",       "N4",        "N5",
                                    "N6",       "N7",  "N8",  "N9",       "N10",       "N11",
                                    "VINGRUPO", "VINCODIGO", "FONINDUSO", "FONGRUPO", "FONCODIGO"};
  return itens;
}

QStringList ComparativoReceita::camposCargos() {
  return {"NOME_AUTORIDADE", "CARGO_AUTORIDADE", "NOME_CONTADOR", "CARGO_CONTADOR", "NOME_TESOUREIRO",
          "CARGO_TESOUREIRO", "NOME_FINANCA",    "CARGO_FINANCA", "NOME_AUTORIZADOR", "CARGO_AUTORIZADOR",
          "NOME_ADMIN1",      "NOME_ADMIN2",     "NOME_ADMIN3",   "CPF_ADMIN1",     "CPF_ADMIN2",
          "CPF_ADMIN3",       "CARGO_ADMIN1",    "CARGO_ADMIN2",  "CARGO_ADMIN3"};
}

ComparativoReceita::ComparativoReceita(Tdm& dm) : dm_(dm), relatorio_(std::make_unique<report::Report>()) {
  montaLayoutReceita(*relatorio_);
}

ComparativoReceita::~ComparativoReceita() = default;

FiltroSql ComparativoReceita::filtro(const EscolhasReceita& e, const QString& condicaoEntidade) const {
  FiltroSql f;
  // FICHA>0 is always present, so each later condition can simply be joined with AND.
  QStringList condicoes{QStringLiteral("RECDIS.FICHA>0")};
  // Typed values go in quoted (a longer text than the column would make a bound parameter fail).
  const auto igual = [&](const QString& coluna, const QString& valor) {
    // A blank value adds no condition. Values are trimmed before they are quoted.
    if (!valor.trimmed().isEmpty()) condicoes << coluna + QStringLiteral(" = ") + sql::quoted(valor.trimmed());
  };
  const auto comeca = [&](const QString& coluna, const QString& valor) {
    if (!valor.trimmed().isEmpty())
      condicoes << coluna + QStringLiteral(" LIKE ") + sql::quoted(valor.trimmed() + QStringLiteral("%"));
  };
  igual(QStringLiteral("RECDIS.FONINDUSO"), e.induso);
  igual(QStringLiteral("RECDIS.FONGRUPO"), e.fongrupo);
  comeca(QStringLiteral("RECDIS.VINGRUPO"), e.vingrupo);
  comeca(QStringLiteral("RECDIS.VINCODIGO"), e.vincodigo);
  // A code typed in part leaves blanks in the mask: each one matches any single character.
  if (e.categoria.trimmed() != e.categoriaVazia.trimmed() && !e.categoria.trimmed().isEmpty()) {
    condicoes << QStringLiteral("RECDIS.CODRE LIKE ") +
                     sql::quoted(funcoes::TrocaEspacos(e.categoria.trimmed()) + QStringLiteral("%"));
  }
  igual(QStringLiteral("RECDIS.FONTE_STN"), e.fonteStn);
  const QString tipos = funcoes::MontaFiltroLista(e.tipos, QStringLiteral("RECDIS.TIPO"));
  if (!tipos.isEmpty()) condicoes << tipos;
  f.texto = QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));

  QStringList fontes;
  for (const funcoes::ItemMarcado& item : e.fontes) {
    if (!item.marcado) continue;
    // Only the text before the first '-' of a checked item is used: "1001-Recursos" gives '1001'.
    // The alternatives are ORed inside parentheses so they do not break the AND chain.
    fontes << QStringLiteral("RECDIS.FONCODIGO  = ") + sql::quoted(item.texto.section(QLatin1Char('-'), 0, 0));
  }
  if (!fontes.isEmpty()) f.texto += QStringLiteral(" AND (") + fontes.join(QStringLiteral(" OR ")) + QStringLiteral(")");
  if (!condicaoEntidade.isEmpty()) f.texto += QStringLiteral(" AND ") + condicaoEntidade;
  return f;
}

void ComparativoReceita::configuraGrupos(const EscolhasReceita& e) {
  report::Report& r = *relatorio_;
  const int nivel = Tdm::revenueLevel();
  QStringList ordem;
  // A layout with fewer groups than items throws AppError, which Imprimir reports and then goes
  // on.
  for (int i = 0; i < itensNivelReceita().size(); ++i) {
    if (i >= int(r.groups().size()))
      throw AppError(QStringLiteral("O layout não tem o grupo %1 (nível \"%2\").").arg(i + 1).arg(itensNivelReceita()[i]));
    report::Group& grupo = *r.groups()[i];
    // Each header is hidden first and shown again only for an item that qualifies below.
    grupo.header().visible = false;
    const bool marcado = i < e.niveis.size() && e.niveis[i];
    if (!marcado) {
      // An unchecked item gets no break field, so that group never breaks.
      grupo.breakField.clear();
      continue;
    }
    const QString item = itensNivelReceita().at(i);
    grupo.breakField = campoDoItem(item);
    ordem << campoDoItem(item);
    static const QRegularExpression nivelDoCodigo(QStringLiteral("^N(\\d+)$"));
    const QRegularExpressionMatch m = nivelDoCodigo.match(item);
    if (!m.hasMatch()) {
      // Items that are not N levels (entity, fund and link items) always get a header.
      grupo.header().visible = true;
      continue;
    }
    const int k = m.captured(1).toInt();
    // N levels deeper than Tdm::revenueLevel() still sort and break, but print no header.
    if (k > nivel) continue;  // sorted and broken on, but no header
    grupo.header().visible = true;
    // For example, with revenueLevel 5 and N5 checked, FICHA5 is shown and the column title reads
    // "FICHA  CODIGO". Each checked level overwrites pcodigo, so the last checked N level in list
    // order decides its text.
    if (k == nivel) {
      if (report::Component* ficha = r.find(QStringLiteral("FICHA%1").arg(k))) ficha->visible = true;
      r.label(QStringLiteral("pcodigo")).text = QStringLiteral("FICHA  CODIGO");
    } else {
      r.label(QStringLiteral("pcodigo")).text = QStringLiteral("       CODIGO");
    }
  }
  // The report sorts on the checked items in list order.
  r.sortFields = ordem;
}

void ComparativoReceita::carregaCargos(const EscolhasReceita& e) {
  // A blank entity asks for the signatories of "0".
  const QString empresa = e.empresa.trimmed().isEmpty() ? QStringLiteral("0") : e.empresa.trimmed();
  const QStringList campos = camposCargos();
  const QHash<QString, QString> valores =
      entidade::Cargos_Entidades(dm_, empresa, e.dataFinal.trimmed(), QString(), 0, campos);
  QVariantList linha;
  // Values follow the order of campos, and a field with no value comes out as an empty string.
  for (const QString& campo : campos) linha << valores.value(campo);
  relatorio_->addPipeline(report::makeRowSet(QStringLiteral("PipeCargos"), campos, {linha}));
}

QString ComparativoReceita::textoConsulta(const QString& filtro) {
  // RECEITA_NIVEL(?, ?) takes the two dates, which are bound first. The LEFT JOINs keep rows whose
  // codes have no description.
  return QStringLiteral("select A.*, RECDIS.EMPRESA, RECDIS.VINGRUPO, RECDIS.VINCODIGO, RECDIS.FONINDUSO, "
                       "RECDIS.FONGRUPO, RECDIS.FONCODIGO, RECDIS.FONRO, FR.DESCRICAO AS FONRONOME, "
                       "TABEMPRESA.NOME AS NOMEEMPRESA, FONINDUSO.DESCRICAO AS NOMEINDUSO, "
                       "FONGRUPO.FONGRUPODESC AS NOMEFONGRUPO, FONCODIGO.FONCODIGODESC AS NOMEFONCODIGO, "
                       "VINGRUPO.VINGRUPONOME, VINCODIGO.VINCODIGONOME "
                       "FROM RECEITA_NIVEL(?, ?) A "
                       "INNER JOIN RECDIS ON RECDIS.FICHA = A.FICHA "
                       "LEFT JOIN FONRO FR ON FR.FONRO = RECDIS.FONRO "
                       "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = RECDIS.EMPRESA "
                       "LEFT JOIN FONINDUSO ON FONINDUSO.FONINDUSO = RECDIS.FONINDUSO "
                       "LEFT JOIN FONGRUPO ON FONGRUPO.FONGRUPO = RECDIS.FONGRUPO "
                       "LEFT JOIN FONCODIGO ON FONCODIGO.FONCODIGO = RECDIS.FONCODIGO "
                       "LEFT JOIN VINGRUPO ON VINGRUPO.VINGRUPO = RECDIS.VINGRUPO "
                       "LEFT JOIN VINCODIGO ON VINCODIGO.VINGRUPO = RECDIS.VINGRUPO "
                       "AND VINCODIGO.VINCODIGO = RECDIS.VINCODIGO") +
         filtro + QStringLiteral(" ");
}

void ComparativoReceita::carregaDados(const EscolhasReceita& e, const FiltroSql& f) {
  const QDate inicio = dataValida(e.dataInicial, QStringLiteral("data inicial"));
  const QDate fim = dataValida(e.dataFinal, QStringLiteral("data final"));
  const QString sql = textoConsulta(f.texto);
  // Binding order: the initial date, the final date, then any values of the filter.
  QVariantList valores{inicio, fim};
  valores += f.valores;
  // The rows stream into a compact store (a capital's budget has tens of thousands of records), read
  // forward only so that the driver keeps no copy of them either.
  std::shared_ptr<report::CompactRowSet> linhas;
  const auto le = [&](Tdm& dm) {
    QSqlQuery q = fb::execForwardOnly(dm.Conexao(), sql, valores);
    const QSqlRecord registro = q.record();
    QStringList campos;
    for (int i = 0; i < registro.count(); ++i) campos << registro.fieldName(i).toUpper();
    // SALDO: what is still to be collected.
    const int atual = int(campos.indexOf(QStringLiteral("ORCADA_ATUAL")));
    const int arrecadado = int(campos.indexOf(QStringLiteral("ATUAL")));
    // SALDO is added as the last column, after every column the query returns.
    linhas = std::make_shared<report::CompactRowSet>(QStringLiteral("query2"), campos + QStringList{QStringLiteral("SALDO")});
    RowSet::forEachRow(q, [&](QVariantList linha) {
      linha << linha.value(atual).toDouble() - linha.value(arrecadado).toDouble();
      linhas->appendRow(linha);
    });
  };
  // When `consultas` is set, it runs the reader with the context it chooses; otherwise the reader
  // uses dm_.
  if (consultas)
    consultas(le);
  else
    le(dm_);
  // This replaces the rows of the previous print.
  relatorio_->setDataPipeline(linhas);
}

void ComparativoReceita::cabecalho(const EscolhasReceita& e) {
  report::Report& r = *relatorio_;
  const auto texto = [&](const QString& nome, const QString& valor) {
    if (report::Component* c = r.find(nome)) c->text = valor;
  };
  // The header names the typed entity only in entity scope; the other scopes use "0".
  const QString codigo = e.escopo == Escopo::Entidade ? e.empresa.trimmed() : QStringLiteral("0");
  texto(QStringLiteral("NOME_ENTIDADE"), entidade::Retorna_Entidade(dm_, QStringLiteral("NOME"), codigo));
  texto(QStringLiteral("ENDERECO_ENTIDADE"), entidade::Retorna_Entidade(dm_, QStringLiteral("ENDERECO"), codigo));
  texto(QStringLiteral("CNPJ_ENTIDADE"), entidade::Retorna_Entidade(dm_, QStringLiteral("CNPJ"), codigo));
  texto(QStringLiteral("MEXER"), dm_.municipality(QStringLiteral("MEXER")).toString());
  texto(QStringLiteral("RODAPE"), dm_.municipality(QStringLiteral("RODAPE")).toString());
  // A blank title falls back to kTitulo, here and in the fonts registered below.
  texto(QStringLiteral("TIT"), e.titulo.trimmed().isEmpty() ? kTitulo : e.titulo);
  texto(QStringLiteral("PERI"), QStringLiteral("DE ") + e.dataInicial + QStringLiteral(" ATÉ ") + e.dataFinal);
  if (report::Component* logo = r.find(QStringLiteral("Logo"))) {
    const RowSet l = dm_.qrLogo();
    // The logo shows only when MOSTRA is "S", and the image is decoded only in that case.
    logo->visible = l.value(0, QStringLiteral("MOSTRA")).toString().trimmed() == QLatin1String("S");
    logo->image = logo->visible ? QImage::fromData(l.value(0, QStringLiteral("LOGO")).toByteArray()) : QImage();
  }
  fontes::registraFontesRelatorio(dm_, r, codigo, e.titulo.trimmed().isEmpty() ? kTitulo : e.titulo);
}

Recusa ComparativoReceita::Imprimir(const EscolhasReceita& e, const SaidaRelatorio& saida) {
  report::Report& r = *relatorio_;
  // 1. Entity scope.
  QString condicaoEntidade;
  if (e.escopo == Escopo::Entidade) {
    if (e.empresa.trimmed().isEmpty()) {
      ui::showMessage(QStringLiteral("Empresa deve ser informada!"), kAtencao, ui::Icon::Warning);
      return Recusa::Empresa;
    }
    if (!sql::isInteger(e.empresa)) {
      ui::showMessage(QStringLiteral("Código de entidade inválido: %1").arg(e.empresa.trimmed()), kAtencao,
                      ui::Icon::Warning);
      return Recusa::Empresa;
    }
    // A code of no entity would print an empty report as if it were the one asked for.
    if (const QString recusa = entidade::recusa(dm_, e.empresa.trimmed()); !recusa.isEmpty()) {
      ui::showMessage(recusa, kAtencao, ui::Icon::Warning);
      return Recusa::Empresa;
    }
    // toInt() rewrites the code as a plain number, so "007" becomes 7. The code was checked as an
    // integer above.
    condicaoEntidade = QStringLiteral(" RECDIS.EMPRESA=") + QString::number(e.empresa.trimmed().toInt());
    // The signature block is prepared for this entity. The other scopes use the consolidated "0".
    relatorios::VerificaAssinatura(dm_, e.empresa.trimmed());
  } else {
    relatorios::VerificaAssinatura(dm_, QStringLiteral("0"));
    if (e.escopo == Escopo::Grupo && !e.grupo.trimmed().isEmpty()) {
      condicaoEntidade = funcoes::MontaFiltroGrupo(dm_, QStringLiteral("RECDIS."), e.grupo.trimmed());
      // A group that matches no entity only brings a message. Printing goes on with no entity
      // condition, and the group label stays hidden.
      if (condicaoEntidade.isEmpty())
        ui::showMessage(QStringLiteral("Nenhuma Empresa foi Encontrada Nesse Grupo(\"Consolidado\") !"), kAtencao,
                        ui::Icon::Information);
    }
  }
  // 2. Dates; 3. at least one level.
  if (vazia(e.dataInicial)) {
    ui::showMessage(QStringLiteral("Especifique a data inicial!"), kAtencao, ui::Icon::Warning);
    return Recusa::DataInicial;
  }
  if (vazia(e.dataFinal)) {
    ui::showMessage(QStringLiteral("Especifique a data final!"), kAtencao, ui::Icon::Warning);
    return Recusa::DataFinal;
  }
  if (!e.niveis.contains(true)) {
    ui::showMessage(QStringLiteral("Especifique pelo menos um totalizador!"), kAtencao, ui::Icon::Warning);
    return Recusa::Niveis;
  }
  // The dates are parsed again only after the blank checks. Text that is not a real day throws
  // AppError out of Imprimir instead of returning a Recusa.
  if (const QString recusa = funcoes::recusaPeriodo(dataValida(e.dataInicial, QStringLiteral("data inicial")),
                                                    dataValida(e.dataFinal, QStringLiteral("data final")));
      !recusa.isEmpty()) {
    ui::showMessage(recusa, kAtencao, ui::Icon::Warning);
    return Recusa::DataFinal;
  }
  // 4. Signatories; 5. the stored layout.
  carregaCargos(e);
  // A layout the report cannot print with (one the layout manager loaded for its preview) gives way to the
  // built-in one before the stored default is looked for.
  trocaLayoutQueNaoServe(r, montaLayoutReceita);
  TdmRelatorios layouts(dm_);
  // With no layout name the stored default is loaded; otherwise the named layout is.
  if (e.layout.isEmpty())
    layouts.CarregarLayoutPadrao(kFormulario, r);
  else
    layouts.CarregarLayout(kFormulario, r, e.layout);
  // 6-7. Groups. A stored layout may lack what the built-in one has: say so and go on.
  try {
    // Groups are set up after the layout is loaded, so they apply to the layout that will actually
    // print.
    configuraGrupos(e);
  } catch (const AppError& erro) {
    ui::showMessage(QStringLiteral("Caso tenha alterado o layout restaure o layout padrão para que os novos recursos de "
                                   "agrupamento, passem a funcionar! O seguinte erro ocorreu:") +
                        erro.message(),
                    kAtencao, ui::Icon::Warning);
  }
  // 8. Filter, with the page header's group label.
  const FiltroSql f = filtro(e, condicaoEntidade);
  if (report::Component* rotulo = r.find(QStringLiteral("ppLabel1"))) {
    // The group label shows only in group scope, and only when a group filter was built.
    const bool mostra = e.escopo == Escopo::Grupo && !condicaoEntidade.isEmpty();
    rotulo->visible = mostra;
    rotulo->text = mostra ? e.nomeGrupo : QString();
  }
  if (report::Component* conc = r.find(QStringLiteral("LBLCONC"))) conc->visible = e.escopo == Escopo::Consolidado;
  cabecalho(e);
  // 9-11. Rows and print; the wait window closes however it ends.
  {
    // This block ends right after the rows are loaded, so the wait window closes before printing
    // starts.
    Espera espera(QStringLiteral("Calculando relatório. Aguarde..."));
    carregaDados(e, f);
  }
  if (!saida.xlsx.isEmpty()) {
    // The XLSX device is set only for this print and cleared after it, so the next print goes back
    // to the default device.
    r.print.deviceType = QStringLiteral("XLSX");
    r.print.outputFile = saida.xlsx;
  }
  funcoes::ImprimeRelatorio(r, saida.pdf);
  if (!saida.xlsx.isEmpty()) r.print.deviceType.clear();
  // The rows stay with the report until the next print: the layout manager previews them.
  return Recusa::Nenhuma;
}

}  // namespace relatorios
