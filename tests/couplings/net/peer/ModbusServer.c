/* A Modbus TCP server for the coupling tests, on libmodbus: listens on a free loopback port,
 * prints the port on stdout, serves one client after the other until the test closes its
 * end of stdout, and ends by itself after 120 s. */
#include <modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

int main(void) {
    alarm(120);
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", 0);
    modbus_mapping_t* map = modbus_mapping_new(0, 0, 1000, 0);
    if (ctx == NULL || map == NULL) return 1;
    int s = modbus_tcp_listen(ctx, 1);
    if (s < 0) return 2;
    struct sockaddr_in a;
    socklen_t len = sizeof a;
    getsockname(s, (struct sockaddr*)&a, &len);
    printf("%d\n", ntohs(a.sin_port));
    fflush(stdout);
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
        struct pollfd p[2] = {{s, POLLIN, 0}, {1, 0, 0}};
        if (poll(p, 2, -1) < 0) break;
        if (p[1].revents & (POLLERR | POLLHUP)) break; /* the test has gone */
        if (!(p[0].revents & POLLIN)) continue;
        if (modbus_tcp_accept(ctx, &s) < 0) return 3;
        /* Two replies in a row must not wait for the client's delayed acknowledgement. */
        int one = 1;
        setsockopt(modbus_get_socket(ctx), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        for (;;) {
            int rc = modbus_receive(ctx, query);
            if (rc > 0)
                modbus_reply(ctx, query, rc, map);
            else if (rc == -1)
                break;
        }
        close(modbus_get_socket(ctx));
        modbus_set_socket(ctx, -1);
    }
    close(s);
    modbus_mapping_free(map);
    modbus_close(ctx);
    modbus_free(ctx);
    return 0;
}
