SELECT * FROM (
SELECT 0 SEL, a.id "Código" FROM a -- c
) T 
/* Clausula WHERE */
WHERE Upper("Código") LIKE '%1%' 
/* Clausula ORDER BY */
 AND 1 = 1 