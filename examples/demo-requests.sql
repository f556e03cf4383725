-- Sample pending requests for the embedded database, as the messaging program writes them.
-- Run against CV_Principal.sqlite after the program has created its own queue table.
INSERT INTO CV_Whatsapp_Fila (ID_Relatorio, Fone_Contato, Rotina_Origem, Ordem_Registro, Filtro, Prioridade)
  VALUES (1, '5511999990001', 'VENDA', 1001, 'LOJA1', 1),
         (1, '5511999990002', 'VENDA', 1002, 'LOJA1', 1);
INSERT INTO CV_Whatsapp_Gerar_PDF (Ordem_Fila, Data_Hora)
  SELECT Ordem, datetime('now', 'localtime') FROM CV_Whatsapp_Fila;
