-- Server objects the program relies on: the key generator of MOV_EST_ARMAZENA,
-- the stock procedures read by the reports and udf_upper. The balance upkeep
-- itself is in upkeep.sql, which runs after this script.
-- What each procedure computes is written down in docs/server-objects.md.

CREATE SEQUENCE GEN_MOV_EST_ARMAZENA;

SET TERM ^ ;

-- Accounting stock of a product at the end of a date, from the commercial documents:
-- quantities of documents with stock movement type 1 (entry) in, type 2 (exit) out,
-- counted when their exit/entry date (or, without one, their issue date) is on or
-- before P_DATA. P_ID_EMPRESA restricts to one issuing company; NULL takes all.
-- P_TIPO 4 is the position the program asks for (entries and exits that moved stock);
-- any other value gives the same result.
CREATE PROCEDURE RETORNA_POSICAO_ESTOQUE (
  P_ID_EMPRESA INTEGER,
  P_ID_PRODUTO INTEGER,
  P_DATA DATE,
  P_TIPO INTEGER)
RETURNS (ESTOQUEATUAL NUMERIC(18,3))
AS
BEGIN
  SELECT COALESCE(SUM(CASE MC.ID_TP_MOV_ESTOQUE WHEN 1 THEN MCI.QT_PRODUTO ELSE -MCI.QT_PRODUTO END), 0)
    FROM MOV_NF_COMERCIO_ITEM MCI
    INNER JOIN MOV_NF_COMERCIO MC ON (MC.ID_NF_COMERCIO = MCI.ID_NF_COMERCIO)
   WHERE MCI.ID_PRODUTO = :P_ID_PRODUTO
     AND MC.ID_TP_MOV_ESTOQUE IN (1, 2)
     AND COALESCE(MC.DT_SAIDA_ENTRADA, MC.DT_EMISSAO) <= :P_DATA
     AND (:P_ID_EMPRESA IS NULL OR MC.ID_EMPRESA = :P_ID_EMPRESA)
    INTO :ESTOQUEATUAL;
  SUSPEND;
END^

-- Physical stock per product at the end of a date, rebuilt from the movement lines
-- (documents dated on or before P_DATA). ESTOQUE_TOTAL counts every location;
-- ESTOQUE_NAO_DISP the part at locations whose stock type is not available for sale
-- (ST_DISPONIVEL_VENDA other than 'S'). Both are whole units (rounded). Only products
-- with movement lines are returned.
CREATE PROCEDURE RETORNA_ESTOQUE_ARMAZENA (P_DATA DATE)
RETURNS (ID_PRODUTO INTEGER, ESTOQUE_TOTAL INTEGER, ESTOQUE_NAO_DISP INTEGER)
AS
BEGIN
  FOR SELECT MAP.ID_PRODUTO,
             CAST(COALESCE(SUM(MAP.QT_ARMAZENA_PRO * MAP.VL_FATOR_MOV), 0) AS NUMERIC(18,0)),
             CAST(COALESCE(SUM(CASE WHEN COALESCE(TTE.ST_DISPONIVEL_VENDA, 'N') = 'S' THEN 0
                                    ELSE MAP.QT_ARMAZENA_PRO * MAP.VL_FATOR_MOV END), 0) AS NUMERIC(18,0))
        FROM MOV_ARMAZENA_PRO MAP
        INNER JOIN MOV_ARMAZENA MA ON (MA.ID_ARMAZENA = MAP.ID_ARMAZENA)
        LEFT JOIN TAB_LOCAL_ARMAZENA TLA ON (TLA.ID_LOCAL_ARMAZENA = MAP.ID_LOCAL_ARMAZENA)
        LEFT JOIN TAB_TP_ESTOQUE TTE ON (TTE.ID_TP_ESTOQUE = TLA.ID_TP_ESTOQUE)
       WHERE MA.DT_MOVIMENTO <= :P_DATA
       GROUP BY MAP.ID_PRODUTO
        INTO :ID_PRODUTO, :ESTOQUE_TOTAL, :ESTOQUE_NAO_DISP
  DO
    SUSPEND;
END^

-- Accounting stock and average cost of a product at a date. The unit cost is the
-- quantity-weighted average of the entry lines (stock movement type 1) up to P_DATA
-- (line value over quantity); without such lines it is the product's registered cost
-- (CAD_PRODUTO.VL_CUSTO). VL_CUSTO_MEDIO is that unit cost times the stock.
CREATE PROCEDURE RPE_INDIVIDUAL (
  P_ID_EMPRESA INTEGER,
  P_ID_PRODUTO INTEGER,
  P_DATA DATE,
  P_TIPO INTEGER)
RETURNS (VL_CUSTO_MEDIO_UNIT NUMERIC(18,4), VL_CUSTO_MEDIO NUMERIC(18,2), QT_ESTOQUE_ATUAL NUMERIC(18,3))
AS
DECLARE VARIABLE QT_ENTRADA NUMERIC(18,3);
DECLARE VARIABLE VL_ENTRADA NUMERIC(18,2);
BEGIN
  SELECT ESTOQUEATUAL FROM RETORNA_POSICAO_ESTOQUE(:P_ID_EMPRESA, :P_ID_PRODUTO, :P_DATA, :P_TIPO)
    INTO :QT_ESTOQUE_ATUAL;
  SELECT COALESCE(SUM(MCI.QT_PRODUTO), 0), COALESCE(SUM(MCI.VL_TOTAL), 0)
    FROM MOV_NF_COMERCIO_ITEM MCI
    INNER JOIN MOV_NF_COMERCIO MC ON (MC.ID_NF_COMERCIO = MCI.ID_NF_COMERCIO)
   WHERE MCI.ID_PRODUTO = :P_ID_PRODUTO
     AND MC.ID_TP_MOV_ESTOQUE = 1
     AND COALESCE(MC.DT_SAIDA_ENTRADA, MC.DT_EMISSAO) <= :P_DATA
     AND (:P_ID_EMPRESA IS NULL OR MC.ID_EMPRESA = :P_ID_EMPRESA)
    INTO :QT_ENTRADA, :VL_ENTRADA;
  IF (QT_ENTRADA > 0) THEN
    VL_CUSTO_MEDIO_UNIT = CAST(VL_ENTRADA AS NUMERIC(18,4)) / QT_ENTRADA;
  ELSE
    SELECT COALESCE(VL_CUSTO, 0) FROM CAD_PRODUTO WHERE ID_PRODUTO = :P_ID_PRODUTO
      INTO :VL_CUSTO_MEDIO_UNIT;
  VL_CUSTO_MEDIO_UNIT = COALESCE(VL_CUSTO_MEDIO_UNIT, 0);
  VL_CUSTO_MEDIO = VL_CUSTO_MEDIO_UNIT * COALESCE(QT_ESTOQUE_ATUAL, 0);
  SUSPEND;
END^

-- Upper case for LIKE comparisons. Latin-1 letters with an upper-case form in
-- Latin-1 are raised, accented ones included; ß, ÿ and µ stay as they are. The
-- program's own upper-casing follows the same rule, so typed criteria match.
CREATE FUNCTION UDF_UPPER (S VARCHAR(8191)) RETURNS VARCHAR(8191)
AS
BEGIN
  RETURN UPPER(S);
END^

SET TERM ; ^
