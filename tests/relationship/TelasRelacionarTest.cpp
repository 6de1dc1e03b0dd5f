/*
 * Saves pictures of the relationship editor for each of the three relationship types, of the code
 * list window opened from the revenue case, and a PDF listing of the revenue rows, all into the
 * fixture's destino folder. Every window works on one Tdm over the demo installation. Each type's
 * rows are cleared only in the dataset, and those changes are cancelled before the window is
 * hidden.
 */
#include "TelasDaDemo.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "data/ListaSiope.h"
#include "data/Tdm.h"
#include "platform/reportengine/Print.h"
#include "relationship/ListagemRelacionamento.h"
#include "data/widgets/Grade.h"
#include "relationship/widgets/TFLista.h"
#include "relationship/widgets/TFRelacionar.h"

namespace {

// The relationship editor on each type, the code list window and a listing (PDF).
TEST_F(TelasDaDemo, PicturesOfTheRelationshipEditor) {
  {
    Tdm dm;
    struct Caso {
      TipoRelacao tipo;
      const char* titulo;
      const char* arquivo;
    };
    const Caso casos[] = {{TipoRelacao::Receita, "Relacionamento dos Códigos SIOPE [RECEITA]", "relationship-revenue.png"},
                          {TipoRelacao::Deducao, "Relacionamento dos Códigos SIOPE [RECEITA DEDUÇÃO]",
                           "relationship-deduction.png"},
                          {TipoRelacao::Despesa, "Relacionamento dos Códigos SIOPE [DESPESA]", "relationship-expense.png"}};
    for (const Caso& c : casos) {
      TFRelacionar janela(dm, c.tipo);
      janela.lblTitulo->setText(QString::fromUtf8(c.titulo));
      janela.setBotoes(c.tipo != TipoRelacao::Deducao);
      janela.resize(1100, 640);
      janela.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
      // A few accounts left unrelated, so that the rule for empty codes shows.
      ClientDataSet& ds = janela.relacao().linhas();
      // Records 3 and 6 are cleared; setRecNo is 1-based, hence linha + 1. A page with fewer rows
      // skips that record instead of moving past its end.
      for (int linha : {2, 5})
        if (linha < ds.recordCount()) {
          ds.setRecNo(linha + 1);
          janela.relacao().limpaCampo();
        }
      // Puts the cursor on record 4, or on the last record when there are fewer, and sincroniza
      // makes the grid show that row before the picture is taken.
      ds.setRecNo(std::min(4, ds.recordCount()));
      janela.grade()->sincroniza();
      QTest::qWait(300);
      EXPECT_TRUE(janela.grab().save(destino + "/" + c.arquivo));
      if (c.tipo == TipoRelacao::Receita) {
        TFLista lista(&janela);
        // The list gets the file, heading and status text from the relacao's pedidoLista map, then
        // the "411" prefix narrows it to a few entries.
        const QVariantMap pedido = janela.relacao().pedidoLista();
        lista.Arquivo() = pedido["Arquivo"].toString();
        lista.pNome->setText(pedido["pNome"].toString());
        lista.lblStatus->setText(pedido["lblStatus"].toString());
        lista.edCodigo->setText("411");
        lista.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
        QTest::qWait(300);
        EXPECT_TRUE(lista.grab().save(destino + "/code-list.png"));
        // The listing is built over ds while the two cleared rows are still pending, so the PDF
        // shows them without a code.
        auto listagem = listagem_relacionamento::listagem(c.tipo, ds, listagem_relacionamento::cabecalhoDoCliente(dm));
        report::ImprimeRelatorio(*listagem, destino + "/relationship-listing.pdf");
      }
      // Drops the clears made above, so the dataset holds no changes when the window is hidden and
      // destroyed.
      janela.relacao().linhas().cancelUpdates();
      janela.hide();
    }
  }
}

}  // namespace
