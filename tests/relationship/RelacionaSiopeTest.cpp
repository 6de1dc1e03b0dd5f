/*
 * Tests the SIOPE field relationship of expense records (DESDIS) over the fixture city, first
 * through the RelacionaSiope model and then through the TFRelacionaSIOPE window. The model is
 * opened either in the generator's mode (erro_366 set, only sub-functions 366 to 368) or in full,
 * and picking and clearing fields only edit its cdsDespesa dataset until salva writes them.
 * exporta and importa carry FICHA/SIOPE_ID pairs through XML datapacket files, and a bad file must
 * leave the pending changes as they were. The window tests drive the same model with the grid, F2
 * and the buttons, and setAoAbrirCampos answers the field list in place of the user. The last test
 * registers the windows and runs the generator's VERIFICA_TELA, which opens the relationship and
 * the function-365 window modally until both checks pass.
 */
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "Cidade.h"
#include "generator/TdmGeradorBimestral.h"
#include "platform/dataset/DataSetError.h"
#include "platform/db/Firebird.h"
#include "relationship/RelacionaSiope.h"
#include "data/widgets/Grade.h"
#include "relationship/widgets/TFCampos.h"
#include "generator/widgets/ParametrosJanelas.h"
#include "generator/widgets/RegistroParametros.h"
#include "relationship/widgets/RegistroJanelas.h"
#include "relationship/widgets/TFRelacionaSIOPE.h"

namespace {

using arquivo_relacionamento::Importacao;

// The helpers read DESDIS straight from the database or format cdsDespesa, so each test can
// compare what is saved with what is only pending in the grid.
class Relacao : public Cidade {
 protected:
  // Reads the committed value, so a field that was picked but not saved still reads as null here.
  QVariant siope(int ficha) { return valor(QString("SELECT SIOPE_ID FROM DESDIS WHERE FICHA = %1").arg(ficha)); }
  // The row of `ficha` as the window shows it: SIOPE_ID|NOMEGRUPO|DESCRICAOSIOPE|SUBFUNCAOSIOPE.
  static QString linha(ClientDataSet& ds, int ficha) {
    // locate also moves the dataset's cursor, which is why tests locate the row again before
    // aplicaCampo. "?" marks a FICHA that the shown rows lack, such as one filtered out in the 366
    // mode.
    if (!ds.locate("FICHA", ficha)) return "?";
    QStringList v;
    // The order matches the expected "id|group|description|sub-function" strings; a row with no
    // field gives "|||".
    for (const char* c : {"SIOPE_ID", "NOMEGRUPO", "DESCRICAOSIOPE", "SUBFUNCAOSIOPE"})
      v << ds.value(c).toString().trimmed();
    return v.join('|');
  }
  // Reads by row index with valueAt and leaves the cursor where it is. Sorting makes the result
  // independent of the dataset's order.
  static QList<int> fichas(const ClientDataSet& ds) {
    QList<int> out;
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, ds.fieldIndex("FICHA")).toInt();
    std::sort(out.begin(), out.end());
    return out;
  }
  // The name is appended to inst.root() with no separator added.
  QString arquivo(const QString& nome) { return inst.root() + nome; }
};

// erro_366 must be set before abre. Showing resets it, so the same object reopened without it
// lists the whole function-12 fixture.
TEST_F(Relacao, OpenedByTheGeneratorListsOnly366To368AndFromTheMenuEverything) {
  RelacionaSiope relacao(contexto());
  relacao.erro_366 = true;
  relacao.abre();
  // Of the fixture's 366 to 368 records, these two are the only ones shown.
  EXPECT_EQ(fichas(relacao.cdsDespesa), QList<int>({109, 115}));
  EXPECT_EQ(relacao.textoStatus(), QString("2 Registros Encontrados..."));
  EXPECT_FALSE(relacao.erro_366);  // consumed by the showing
  EXPECT_EQ(linha(relacao.cdsDespesa, 109), QString("1|Despesas Próprias Custeadas com impostos e Transferências|"
                                                    "Educação de Jovens e Adultos|366"));

  // A second abre with the flag already cleared reloads all 16 records.
  relacao.abre();
  EXPECT_EQ(relacao.cdsDespesa.recordCount(), 16);  // every function-12 record of the fixture
  ASSERT_TRUE(relacao.cdsDespesa.locate("FICHA", 103));
  EXPECT_EQ(relacao.cdsDespesa.value("CODIGO_APLICACAO").toString(), QString("003-001"));
  EXPECT_EQ(relacao.cdsDespesa.value("VINCODIGONOME").toString(), QString("CONVÊNIO ESTADUAL"));
  EXPECT_EQ(relacao.cdsDespesa.value("FONGRUPODESC").toString(), QString("FUNDEB"));
}

// Shown rows are 109 and 115 (the 366 mode), while 111, 113 and 114 sit outside the filter with
// field 2 saved.
TEST_F(Relacao, PickingAndClearingFieldsStayPendingUntilSavedAndClearAllTouchesOnlyShownRows) {
  RelacionaSiope relacao(contexto());
  relacao.erro_366 = true;
  relacao.abre();
  ASSERT_TRUE(relacao.cdsDespesa.locate("FICHA", 115));
  // aplicaCampo(0) is what the field list's OK returns when nothing is chosen: it reports false
  // and leaves no pending change.
  EXPECT_FALSE(relacao.aplicaCampo(0));  // the list's OK with no field chosen changes nothing
  EXPECT_EQ(relacao.cdsDespesa.changeCount(), 0);
  // Field 13 fills the group and description columns in the grid, but the database row stays null
  // until salva.
  ASSERT_TRUE(relacao.aplicaCampo(13));
  EXPECT_EQ(linha(relacao.cdsDespesa, 115), QString("13|Depesas com FUNDEB|Educação de Jovens e Adultos|366"));
  EXPECT_TRUE(siope(115).isNull());

  relacao.limpaTodos();  // 109 and 115 only: 111, 113, 114 keep field 2
  EXPECT_EQ(linha(relacao.cdsDespesa, 109), QString("|||"));
  EXPECT_EQ(linha(relacao.cdsDespesa, 115), QString("|||"));
  ASSERT_TRUE(relacao.cdsDespesa.locate("FICHA", 115));
  // Cursor is on 115 from the last linha call. Field 1 goes there, while 109 stays cleared.
  relacao.aplicaCampo(1);
  // Worked result: 109 saves null (cleared), 115 saves 1, and 111 keeps 2 because limpaTodos never
  // reached it.
  ASSERT_TRUE(relacao.salva());
  EXPECT_EQ(tela.texts(), QStringList{"Alteração Salva Com Sucesso [Bimestral - Exercicio Atual]"});
  EXPECT_TRUE(siope(109).isNull());
  EXPECT_EQ(siope(115).toInt(), 1);
  EXPECT_EQ(siope(111).toInt(), 2);
  EXPECT_EQ(relacao.cdsDespesa.changeCount(), 0);

  // A save that answers the closing question shows no success box; one with nothing pending does.
  relacao.PENDENTES = true;
  // With PENDENTES set the save acts as the answer to the closing question and shows no box. The
  // count of 2 below is the earlier success message plus the one from the save with PENDENTES
  // false.
  ASSERT_TRUE(relacao.salva());
  relacao.PENDENTES = false;
  ASSERT_TRUE(relacao.salva());
  EXPECT_EQ(tela.messages.size(), 2);
}

TEST_F(Relacao, ExportImportRoundTripCarriesTheShownRelationshipToAnotherLoad) {
  RelacionaSiope origem(contexto());
  origem.abre();
  ASSERT_TRUE(origem.cdsDespesa.locate("FICHA", 115));
  // The export reads the grid, so this unsaved 13 is written to the file.
  origem.aplicaCampo(13);  // exported while still pending
  const QString nome = arquivo_relacionamento::nomeExportacao(arquivo("relacao"));
  EXPECT_EQ(nome, arquivo("relacao.xml"));
  // After exporting, the cursor is back on the first record (recNo 1), not on 115.
  origem.exporta(nome);
  EXPECT_EQ(tela.texts(), QStringList{"Exportado Com Sucesso!"});
  EXPECT_EQ(origem.cdsDespesa.recNo(), 1);

  ClientDataSet lido;
  lido.loadFromFile(nome);
  // Only the key and the field go into the file, with no descriptions.
  EXPECT_EQ(lido.fieldNames(), QStringList({"FICHA", "SIOPE_ID"}));
  QStringList pares;
  for (lido.first(); !lido.eof(); lido.next())
    pares << QString("%1=%2").arg(lido.value("FICHA").toInt()).arg(lido.value("SIOPE_ID").toInt());
  pares.sort();
  // Rows with a null SIOPE_ID are left out. 111, 113 and 114 carry their saved 2, and 115 its
  // pending 13.
  EXPECT_EQ(pares, QStringList({"109=1", "111=2", "113=2", "114=2", "115=13"}));
  QFile f(nome);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray xml = f.readAll();
  EXPECT_TRUE(xml.contains("attrname=\"FICHA\" fieldtype=\"i4\"")) << xml.left(400).constData();

  // Another database: nothing related there. The import fills the rows, pending, and the save writes them.
  sql("UPDATE DESDIS SET SIOPE_ID = NULL");
  // With every SIOPE_ID nulled, the import is the only source of the five values.
  RelacionaSiope destino(contexto());
  destino.abre();
  EXPECT_EQ(linha(destino.cdsDespesa, 115), QString("|||"));
  // Five records give five pending changes. The database is untouched until the salva that
  // follows.
  EXPECT_EQ(destino.importa(nome), Importacao::Importado);
  EXPECT_EQ(tela.texts().last(), QString("Arquivo Importado Com Sucesso!"));
  EXPECT_EQ(destino.cdsDespesa.changeCount(), 5);
  EXPECT_EQ(linha(destino.cdsDespesa, 115), QString("13|Depesas com FUNDEB|Educação de Jovens e Adultos|366"));
  EXPECT_TRUE(siope(115).isNull());
  ASSERT_TRUE(destino.salva());
  EXPECT_EQ(siope(109).toInt(), 1);
  EXPECT_EQ(siope(113).toInt(), 2);
  EXPECT_EQ(siope(115).toInt(), 13);
  // 101 is not in the file, so it stays null.
  EXPECT_TRUE(siope(101).isNull());
}

TEST_F(Relacao, ExportWritesOnlyTheShownRowsAndAnEmptyFileImportsNothing) {
  RelacionaSiope relacao(contexto());
  relacao.erro_366 = true;
  relacao.abre();
  // The name is used as given; nomeExportacao is not applied here.
  relacao.exporta(arquivo("so366.XML.bak"));
  ClientDataSet lido;
  lido.loadFromFile(arquivo("so366.XML.bak"));
  // 109 is the only shown row with a field, since 115 was never related.
  EXPECT_EQ(lido.recordCount(), 1);  // 109 only: 115 has no field

  relacao.limpaTodos();
  // After limpaTodos no shown row has a field, so the file has no records.
  relacao.exporta(arquivo("vazio.xml"));
  RelacionaSiope outra(contexto());
  outra.abre();
  // SemRegistros reports the empty file and adds no pending change.
  EXPECT_EQ(outra.importa(arquivo("vazio.xml")), Importacao::SemRegistros);
  EXPECT_EQ(tela.texts().last(), QString("Nenhuma Conta Encontrada para Relacionamento no Arquivo!"));
  EXPECT_EQ(outra.cdsDespesa.changeCount(), 0);
}

TEST_F(Relacao, AnImportedFileIsUntrustedABadOneChangesNothing) {
  // Writes a datapacket with any field list, so files that exporta would never produce can be
  // imported.
  const auto escreve = [&](const QString& nome, const FieldDefs& campos, const QList<QVariantList>& registros) {
    ClientDataSet ds;
    ds.setFieldDefs(campos);
    ds.createDataSet();
    for (const QVariantList& r : registros) ds.appendRecord(r);
    ds.saveToFile(arquivo(nome));
  };
  // The account relationship's file, a file whose field is text, a truncated file.
  escreve("contas.xml", {FieldDef("CONTA_SIOPE", FieldType::String, 30), FieldDef("CODIGO", FieldType::String, 30)},
          {{"33190110000", "3.1.90.11.00"}});
  // The field names match but the types are text, and the second SIOPE_ID is not a number, so the
  // conversion must throw.
  escreve("texto.xml", {FieldDef("FICHA", FieldType::String, 10), FieldDef("SIOPE_ID", FieldType::String, 10)},
          {{"115", "13"}, {"109", "2; DROP TABLE DESDIS"}});
  QFile quebrado(arquivo("quebrado.xml"));
  ASSERT_TRUE(quebrado.open(QIODevice::WriteOnly));
  // Cut off inside the field list, so the file cannot be parsed.
  quebrado.write("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"FICHA\"");
  quebrado.close();
  // Records for rows that do not exist are skipped; a text field holding numbers is read as numbers.
  escreve("alheio.xml", {FieldDef("FICHA", FieldType::String, 10), FieldDef("SIOPE_ID", FieldType::Int32)},
          {{"999", 1}, {"", 2}, {" 115 ", 14}});

  RelacionaSiope relacao(contexto());
  relacao.abre();
  // A file whose field list is FICHA/SIOPE_ID under other names is refused with the Portuguese
  // message that names the expected fields.
  try {  // a file of another kind: said in Portuguese, with the fields this window's files have
    relacao.importa(arquivo("contas.xml"));
    ADD_FAILURE() << "accepted";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().contains("não é um arquivo de relacionamento deste tipo")) << e.message().toStdString();
  }
  EXPECT_THROW(relacao.importa(arquivo("texto.xml")), ConversionError);
  EXPECT_THROW(relacao.importa(arquivo("quebrado.xml")), AppError);
  // None of the three refused files left a pending change or altered 115.
  EXPECT_EQ(relacao.cdsDespesa.changeCount(), 0);
  EXPECT_EQ(linha(relacao.cdsDespesa, 115), QString("|||"));
  // Worked case: "999" matches no row and "" matches none, while " 115 " is trimmed to 115 and
  // gets 14. That leaves one change, shown as Educação Especial, 367.
  EXPECT_EQ(relacao.importa(arquivo("alheio.xml")), Importacao::Importado);
  EXPECT_EQ(relacao.cdsDespesa.changeCount(), 1);
  EXPECT_EQ(linha(relacao.cdsDespesa, 115), QString("14|Depesas com FUNDEB|Educação Especial|367"));
}

// ".xml" is added unless the name already holds it in any case, even in the middle: "rel.XML.bak"
// is kept, while "rel.txt" becomes "rel.txt.xml".
TEST(NomeDaExportacao, XmlIsAppendedUnlessTheNameAlreadyCarriesIt) {
  const QList<QPair<QString, QString>> casos = {{"/t/rel", "/t/rel.xml"},
                                                {"/t/rel.xml", "/t/rel.xml"},
                                                {"/t/REL.XML", "/t/REL.XML"},
                                                {"/t/rel.XML.bak", "/t/rel.XML.bak"},
                                                {"/t/rel.txt", "/t/rel.txt.xml"}};
  for (const auto& [escolhido, esperado] : casos) EXPECT_EQ(arquivo_relacionamento::nomeExportacao(escolhido), esperado);
}

// ---- the window

class JanelaRelacao : public Relacao {
 protected:
  // The grid's current row on `ficha`, as a click would put it.
  static void vaiPara(TFRelacionaSIOPE& janela, int ficha) {
    ClientDataSet& ds = janela.relacao().cdsDespesa;
    ASSERT_TRUE(ds.locate("FICHA", ficha));
    // Moves the dataset cursor first; sincroniza then brings the grid's current row to it, as a
    // click on that row would.
    janela.grade()->sincroniza();
  }
  static QPushButton* botao(QWidget* janela, const char* nome) {
    // Looks the button up by object name; a wrong name gives a null pointer.
    return janela->findChild<QPushButton*>(QString::fromLatin1(nome));
  }
};

TEST_F(JanelaRelacao, F2PicksAFieldThroughTheFieldListAndTheGridShowsIt) {
  TFRelacionaSIOPE janela(contexto());
  janela.show();
  EXPECT_EQ(janela.textoStatus(), QString("16 Registros Encontrados..."));
  GradeDados* grade = janela.grade();
  EXPECT_EQ(grade->model()->headerData(0, Qt::Horizontal).toString(), QString("CAMPO SIOPE [F2]"));
  // The first column is widened at least to the width of its header, "CAMPO SIOPE [F2]".
  EXPECT_GE(grade->columnWidth(0), 107);  // never narrower than its title
  EXPECT_EQ(grade->columnWidth(grade->colunaDoCampo("NOME")), 300);

  vaiPara(janela, 110);  // sub-function 122, type EF: group 2 lists the 361 fields at once
  int abertas = 0;
  // The callback runs in place of the field list's modal loop, and its int is taken as the dialog
  // result. abertas proves F2 opened the list exactly once.
  janela.setAoAbrirCampos([&](TFCampos& campos) {
    ++abertas;
    EXPECT_EQ(campos.subFuncao(), QString("122"));
    EXPECT_EQ(campos.TIPO(), QString("EF"));
    // With sub-function 122 and type EF, a click on group 2's label selects field 10 by itself.
    QTest::mouseClick(campos.rotuloGrupo(2), Qt::LeftButton);
    EXPECT_EQ(campos.campos().siopeIdAtual(), 10);
    return int(QDialog::Accepted);
  });
  QTest::keyClick(grade, Qt::Key_F2);
  EXPECT_EQ(abertas, 1);
  EXPECT_EQ(linha(janela.relacao().cdsDespesa, 110), QString("10|Depesas com FUNDEB|Ensino Fundamental|361"));
  auto* descricao = janela.findChild<QLabel*>("lblDescricao");
  // Re-synchronising on 110 refreshes lblDescricao from the current row.
  vaiPara(janela, 110);
  EXPECT_EQ(descricao->text(), QString("Ensino Fundamental"));

  // "&Voltar" changes nothing.
  vaiPara(janela, 101);
  // Rejected ("&Voltar") discards the group that was picked.
  janela.setAoAbrirCampos([](TFCampos& campos) {
    campos.clicaGrupo(2);
    return int(QDialog::Rejected);
  });
  // CamposSiope is the same path that F2 takes.
  janela.CamposSiope();
  EXPECT_EQ(linha(janela.relacao().cdsDespesa, 101), QString("|||"));

  // Title click sorts by the column and goes to the first row.
  QTest::mouseClick(grade->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(grade->columnViewportPosition(1) + 5, 5));
  // Column 1 is FICHA. A header click sets the index to it and puts both the dataset and the grid
  // on the first row.
  EXPECT_EQ(janela.relacao().cdsDespesa.indexFieldNames(), QString("FICHA"));
  EXPECT_EQ(janela.relacao().cdsDespesa.recNo(), 1);
  EXPECT_EQ(grade->currentIndex().row(), 0);
}

TEST_F(JanelaRelacao, ASaveWithARefusedRowRollsBackKeepsEverythingPendingAndTheWindowOpen) {
  // A file from another database names a field this one does not have: the foreign key refuses it.
  sql("ALTER TABLE DESDIS ADD CONSTRAINT FK_DESDIS_SIOPE_TIPO FOREIGN KEY (SIOPE_ID) REFERENCES SIOPE_TIPO (SIOPE_ID)");
  ClientDataSet arq;
  arq.setFieldDefs({FieldDef("FICHA", FieldType::Int32), FieldDef("SIOPE_ID", FieldType::Int32)});
  arq.createDataSet();
  // 101 with field 16 is accepted. Row 115 with 999 fails the foreign key added above, so the
  // transaction rolls both back.
  arq.appendRecord({101, 16});   // fine
  arq.appendRecord({115, 999});  // unknown field
  arq.saveToFile(arquivo("outro.xml"));

  TFRelacionaSIOPE janela(contexto());
  // The open dialog returns the file, and the save dialog returns an empty name.
  janela.setEscolheArquivo([&](bool salvar) { return salvar ? QString() : arquivo("outro.xml"); });
  janela.show();
  QTest::mouseClick(botao(&janela, "BntImportar"), Qt::LeftButton);
  // Both imported records are pending before any save.
  EXPECT_EQ(janela.relacao().cdsDespesa.changeCount(), 2);
  tela.messages.clear();

  // The failed save keeps the window open, leaves 101 and 115 null in the database and keeps both
  // changes pending.
  QTest::mouseClick(botao(&janela, "btnSalvar"), Qt::LeftButton);
  EXPECT_FALSE(janela.salvou());
  EXPECT_TRUE(siope(101).isNull());  // rolled back with the refused row
  EXPECT_TRUE(siope(115).isNull());
  EXPECT_EQ(janela.relacao().cdsDespesa.changeCount(), 2);
  const QString todas = tela.texts().join("\n");
  EXPECT_TRUE(todas.contains("FK_DESDIS_SIOPE_TIPO")) << todas.toStdString();
  EXPECT_TRUE(todas.contains("Erro ao Gravar!")) << todas.toStdString();
  EXPECT_FALSE(todas.contains("Alteração Salva Com Sucesso")) << todas.toStdString();

  // Closing asks; Yes saves, which fails again: the window stays with the changes.
  tela.messages.clear();
  // Escape asks about unsaved data. Yes tries the save, which fails again, so the window stays
  // open with its changes.
  tela.answers = {ui::Yes};
  QTest::keyClick(&janela, Qt::Key_Escape);
  EXPECT_TRUE(janela.isVisible());
  EXPECT_EQ(tela.messages.first().text, QString("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"));
  EXPECT_EQ(janela.relacao().cdsDespesa.changeCount(), 2);

  // The wrong row cleared, the save goes through and closing asks nothing.
  vaiPara(janela, 115);
  // Clearing 115 removes the row the foreign key refused. The save then commits 101 alone, and
  // closing has nothing left to ask.
  janela.limpaCampo();
  janela.btnSalvarClick();
  EXPECT_TRUE(janela.salvou());
  EXPECT_EQ(siope(101).toInt(), 16);
  tela.messages.clear();
  QTest::mouseClick(botao(&janela, "btnFechar"), Qt::LeftButton);
  EXPECT_FALSE(janela.isVisible());
  EXPECT_TRUE(tela.messages.isEmpty());
}

// ---- the generator's check, through the registered windows

TEST_F(JanelaRelacao, MarkingCrecheAndRelatingA366RecordLetsTheGeneratorsCheckPass) {
  // The generator opens the relationship and the function-365 window by registered name, so both
  // registrations must come before VERIFICA_TELA.
  registraJanelasRelacionamento();
  registraParametros();
  TelaComJanelas janelas;
  ui::ScopedPort portaJanelas(&janelas);
  TdmGeradorBimestral gerador(contexto());
  TelaTeste geracao;
  geracao.caminho = inst.root() + "SIOPE.csv";

  // 115 (366) has no field: the check opens the relationship with only 366 to 368, and refuses the run.
  bool relacionou = false;
  // Runs when the check opens its modal window. It relates 115 to group 1's field, saves and
  // closes.
  quandoAbrirModal([&](QWidget* modal) {
    auto* janela = qobject_cast<TFRelacionaSIOPE*>(modal);
    ASSERT_NE(janela, nullptr) << modal->metaObject()->className();
    EXPECT_EQ(fichas(janela->relacao().cdsDespesa), QList<int>({109, 115}));
    janela->setAoAbrirCampos([](TFCampos& campos) {
      QTest::mouseClick(campos.rotuloGrupo(1), Qt::LeftButton);
      return int(QDialog::Accepted);
    });
    vaiPara(*janela, 115);
    QTest::keyClick(janela->grade(), Qt::Key_F2);
    QTest::mouseClick(botao(janela, "btnSalvar"), Qt::LeftButton);
    QTest::mouseClick(botao(janela, "btnFechar"), Qt::LeftButton);
    relacionou = true;
  });
  // The run that opened the relationship still reports false. Field 1 is saved for 115, and the
  // next run then stops at the unmarked function-365 record.
  EXPECT_FALSE(gerador.VERIFICA_TELA(geracao));
  ASSERT_TRUE(relacionou);
  ASSERT_EQ(janelas.windows.size(), 1);
  // The check passes "modo" = "366", which is what limits the window to 109 and 115.
  EXPECT_EQ(janelas.windows[0].params.value("modo").toString(), QString("366"));
  EXPECT_EQ(siope(115).toInt(), 1);

  // 116 (365) is unmarked: the function-365 window; a click on its "Creche" cell and Escape save it.
  bool marcou = false;
  quandoAbrirModal([&](QWidget* modal) {
    auto* janela = qobject_cast<TfrmEDInfantil*>(modal);
    ASSERT_NE(janela, nullptr) << modal->metaObject()->className();
    ClientDataSet& ds = janela->fichas().Q_FICHA;
    ASSERT_TRUE(ds.locate("FICHA", 116));
    GradeDados* grade = janela->grade();
    // recNo is 1-based and model rows are 0-based, hence the -1 for the "Creche" cell in column 0.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                      grade->visualRect(grade->model()->index(ds.recNo() - 1, 0)).center());
    // Escape saves the marking before closing, as the EDCRECHE/EDPREESCOLA "SN" check below shows.
    QTest::keyClick(janela, Qt::Key_Escape);
    marcou = true;
  });
  EXPECT_FALSE(gerador.VERIFICA_TELA(geracao));
  ASSERT_TRUE(marcou);
  EXPECT_EQ(janelas.windows.last().name, QString("TfrmEDInfantil"));
  EXPECT_EQ(valor("SELECT EDCRECHE || EDPREESCOLA FROM DESDIS WHERE FICHA = 116").toString(), QString("SN"));

  // With 115 related and 116 marked, the third run passes without opening a window, so the count
  // stays at two.
  EXPECT_TRUE(gerador.VERIFICA_TELA(geracao)) << janelas.texts().join('\n').toStdString();
  EXPECT_EQ(janelas.windows.size(), 2);
}

}  // namespace
