/*
 * Saves two pictures over the demo installation: the function-365 window and the expense field
 * relationship window. Before the second picture, the cursor moves to the first expense row with a
 * SIOPE_ID and subfunction 366. If no row matches, the loop stops at eof and the picture shows the
 * cursor there.
 */
#include <QTest>

#include "TelasDaDemo.h"
#include "data/Tdm.h"
#include "data/widgets/Grade.h"
#include "generator/widgets/ParametrosJanelas.h"
#include "relationship/widgets/TFRelacionaSIOPE.h"

namespace {

// The function-365 and expense-field windows.
TEST_F(TelasDaDemo, PicturesOfTheParameterWindows) {
  {
    Tdm dm;
    {
      TfrmEDInfantil janela(dm.Conexao());
      janela.resize(720, 420);
      janela.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
      QTest::qWait(300);
      EXPECT_TRUE(janela.grab().save(destino + "/function-365.png"));
    }
    {
      TFRelacionaSIOPE janela(dm);
      janela.resize(1280, 660);
      janela.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
      ClientDataSet& ds = janela.relacao().cdsDespesa;
      for (ds.first(); !ds.eof(); ds.next())
        if (!ds.value("SIOPE_ID").isNull() && ds.value("SUBFUNCAO").toString() == "366") break;
      janela.grade()->sincroniza();
      QTest::qWait(300);
      EXPECT_TRUE(janela.grab().save(destino + "/expense-fields.png"));
    }
  }
}

}  // namespace
